#pragma once
// What a long data-module run (postal-code update, import, deletion of old data) tells its screen and
// asks it: the number of steps once, then each step reached. The screen answers false once the user
// has cancelled; the run then rolls back. Nothing below the screens shows a window, so they provide it.
class RunProgress {
public:
    virtual ~RunProgress() = default;
    virtual void begin(int steps) = 0;
    // Called once per record or statement; false when the user cancelled.
    virtual bool advance(int position) = 0;
};
