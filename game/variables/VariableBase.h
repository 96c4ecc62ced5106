#pragma once
// What FloatVariable / IntVariable and FloatReference / IntReference share; they differ only
// in the number type.
#include "engine/core/Object.h"
#include "game/variables/IResettable.h"
#include "game/variables/ValueChanged.h"

#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

// A data asset holding one number shared by everything that refers to it. Its current value
// starts from DefaultValue whenever the asset is loaded and is never written back.
template <class T>
class VariableBase : public engine::Object, public IResettable {
public:
    T DefaultValue{};
    // Told the new value after every change made through the setters below, once it is stored.
    ValueChanged<T> OnValueChanged;

    T Value() const { return currentValue; }
    // Notifies also when the value does not change.
    void SetValue(T aValue) {
        currentValue = aValue;
        Notify();
    }
    void SetValue(const VariableBase& aVariable) { SetValue(aVariable.Value()); }
    // Integer sums wrap around (two's complement).
    void ApplyChange(T anAmount) { SetValue(Add(currentValue, anAmount)); }
    void ApplyChange(const VariableBase& aVariable) { ApplyChange(aVariable.Value()); }
    // Back to DefaultValue without notifying.
    void ResetValue() override { currentValue = DefaultValue; }

    // The asset loader's hook: the asset has been loaded and enabled.
    void OnEnable() { ResetValue(); }

    template <class F>
    void Fields(F& f) {
        f("DefaultValue", DefaultValue);
    }

protected:
    VariableBase() = default;

private:
    void Notify() const {
        if (OnValueChanged.Count() > 0) OnValueChanged.Invoke(currentValue);
    }

    static T Add(T a, T b) {
        if constexpr (std::is_integral_v<T>) {
            using U = std::make_unsigned_t<T>;
            return static_cast<T>(static_cast<U>(static_cast<U>(a) + static_cast<U>(b)));
        } else {
            return a + b;
        }
    }

    T currentValue{};
};

// A field that uses either a constant typed in by the author or a variable asset.
template <class T, class V>
class VariableReference {
public:
    bool UseConstant = true;
    T ConstantValue{};
    engine::Ref<V> Variable;

    VariableReference() = default;
    explicit VariableReference(T aValue) : ConstantValue(aValue) {}
    explicit VariableReference(engine::Ref<V> aVariable) : UseConstant(false), Variable(std::move(aVariable)) {}

    // Throws std::logic_error when the reference uses its variable but names none (or the
    // variable is gone): there is no value to return, and a made-up one would go unnoticed.
    T Value() const {
        if (UseConstant) return ConstantValue;
        if (!Variable) throw std::logic_error("A reference set to use its " + engine::ShortTypeName(typeid(V)) + " names none");
        return Variable->Value();
    }
    operator T() const { return Value(); }

    template <class F>
    void Fields(F& f) {
        f("UseConstant", UseConstant);
        f("ConstantValue", ConstantValue);
        f("Variable", Variable);
    }
};
