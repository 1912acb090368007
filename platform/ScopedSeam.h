// A process-wide seam (the socket factory, the sleeper, the ARP flush, ...)
// is set through a setter that returns the value it replaces. CScopedSeam
// sets one for the life of a scope and puts the previous value back when
// the scope ends, so a fake can never stay in force after its user is gone.
//
//   using CScopedSleeper = CScopedSeam<&SetSleeper>;       // next to the setter
//   CScopedSleeper fast([&](int ms) { asked.push_back(ms); });
//
// Scopes nest; each one restores what was in force when it began.
#pragma once

#include <utility>

namespace Tarn {

template <auto Setter>
class CScopedSeam {
    template <typename R, typename A>
    static R ValueOf(R (*)(A));

public:
    using Value = decltype(ValueOf(Setter));

    explicit CScopedSeam(Value value) : previous(Setter(std::move(value))) { }
    ~CScopedSeam() { Setter(std::move(previous)); }
    CScopedSeam(const CScopedSeam&) = delete;
    CScopedSeam& operator=(const CScopedSeam&) = delete;

private:
    Value previous;
};

} // namespace Tarn
