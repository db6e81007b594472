/*
 * Builds the picker by passing true to the shared HeldNoteList constructor and defines the global
 * pointer that the class's GlobalInstance member is bound to.
 */
#include "Fdensai_list.h"

TF_densai_list* F_densai_list = nullptr;

TF_densai_list::TF_densai_list(QWidget* parent) : HeldNoteList(parent, true) {}
