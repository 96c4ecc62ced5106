#pragma once
// Whatever answers a tap through the screen: a sign or pickup, a lever, a marked enemy. The
// board hands a tapped object's tappables the tap in component order until one takes it.
class ITappable {
public:
    virtual ~ITappable() = default;
    // True when the tap is taken: nothing behind this object is tapped.
    virtual bool Tap() = 0;
};
