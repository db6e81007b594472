#pragma once
// Small helpers over pugixml for the package's parts: elements found by local name (some writers put
// a prefix on the spreadsheet namespace), attributes as Qt types, colours, escaping for hand-written XML.
#include "XlsxModel.h"

#include <pugixml.hpp>

#include <cstring>

#include <QString>
#include <string>

namespace xlsx::xml {

inline const char* localName(const char* name)
{
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}
inline bool is(const pugi::xml_node& n, const char* local) { return std::strcmp(localName(n.name()), local) == 0; }

inline pugi::xml_node child(const pugi::xml_node& n, const char* local)
{
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && is(c, local))
            return c;
    return {};
}

template <typename F>
void forEach(const pugi::xml_node& n, const char* local, F f)
{
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && is(c, local))
            f(c);
}

// An attribute by local name ("r:id" matches "id" only when asked for "r:id" explicitly).
inline pugi::xml_attribute attr(const pugi::xml_node& n, const char* name)
{
    if (pugi::xml_attribute a = n.attribute(name))
        return a;
    if (std::strchr(name, ':'))
        return {};
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
        if (std::strcmp(localName(a.name()), name) == 0 && std::strncmp(a.name(), "xmlns", 5) != 0)
            return a;
    return {};
}

inline QString text(const pugi::xml_attribute& a) { return QString::fromUtf8(a.value()); }
inline QString text(const pugi::xml_node& n) { return QString::fromUtf8(n.child_value()); }
inline bool flag(const pugi::xml_attribute& a, bool otherwise = false)
{
    if (!a)
        return otherwise;
    const char* v = a.value();
    return std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0;
}

Color readColor(const pugi::xml_node& n);
void writeColor(pugi::xml_node n, const Color& c);

// Appends s escaped for element text or an attribute value in double quotes.
void appendEscaped(std::string& out, const QString& s);
void appendEscaped(std::string& out, const char* s, size_t n);
std::string nodeXml(const pugi::xml_node& n);  // the element as text, without declaration

// Parses a part; throws with the part's name when it is not well-formed XML.
void parse(pugi::xml_document& doc, const std::string& data, const QString& part);

}  // namespace xlsx::xml
