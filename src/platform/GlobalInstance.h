#pragma once
// Keeps a window's or module's global instance pointer (F_koji …) for the owner's lifetime: cleared on
// destruction when it still points at the owner, unless another instance has taken it since. By
// default the owner is the global one from its construction; with ByOwner the owner (or whoever
// creates it) sets the pointer itself.
enum class InstanceClaim { OnConstruction, ByOwner };

template <class T>
class GlobalInstance {
public:
    GlobalInstance(T*& global, T* self, InstanceClaim claim = InstanceClaim::OnConstruction)
        : global_(global), self_(self)
    {
        if (claim == InstanceClaim::OnConstruction)
            global_ = self;
    }
    ~GlobalInstance() { release(); }
    GlobalInstance(const GlobalInstance&) = delete;
    GlobalInstance& operator=(const GlobalInstance&) = delete;

    // The owner stops being the global one before it is freed (a window closed, deleted later).
    void release() const
    {
        if (global_ == self_)
            global_ = nullptr;
    }

private:
    T*& global_;
    T* self_;
};
