#pragma once

// An asset that can return to its authored default.
class IResettable {
public:
    virtual ~IResettable() = default;
    virtual void ResetValue() = 0;
};
