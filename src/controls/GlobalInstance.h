#pragma once
// Keeps a screen's global instance pointer (F_koji …) for the screen's lifetime: set on construction,
// cleared on destruction when it still points at this screen.
template <class T>
class GlobalInstance {
public:
    GlobalInstance(T*& global, T* self) : global_(global), self_(self) { global_ = self; }
    ~GlobalInstance()
    {
        if (global_ == self_)
            global_ = nullptr;
    }
    GlobalInstance(const GlobalInstance&) = delete;
    GlobalInstance& operator=(const GlobalInstance&) = delete;

private:
    T*& global_;
    T* self_;
};
