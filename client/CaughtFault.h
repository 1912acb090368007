// What an exception that a guard caught says to the operator. Only two
// kinds have words of their own: memory running out, and a conversion
// error of the object layer (an Iot::CConversionError, or a
// std::runtime_error of its own making, whose text is the reason). Every other exception, of a standard type or of any
// type at all, is told without its text: a library's or the system's
// wording never reaches the operator.
//
//   try { ... } catch (...) {
//       const Iot::SCaughtFault fault = Iot::CaughtFault();
//       ...
//   }
#pragma once

#include <exception>

namespace Iot {

struct SCaughtFault {
    enum class EKind {
        NoMemory, // std::bad_alloc
        Conversion, // a CConversionError, or a std::runtime_error itself (not another type derived from it)
        Other, // anything else
    };
    EKind kind = EKind::Other;
    // The conversion error's text (UTF-8); null for the other kinds.
    const char* text = nullptr;
    // The conversion error itself, which lives while the catch block that
    // asked runs; null for the other kinds.
    const std::exception* conversion = nullptr;
};

// The exception being handled; only within a catch block. A
// std::length_error (a size beyond what a container can hold) is memory
// running out as well.
SCaughtFault CaughtFault() noexcept;

class CErrorMsg;

// The failure of an exchange of the request service that the exception
// being handled ended (only within a catch block): code -1001
// (kTransportError) and the "<IOT>" text of the fault: "申请内存失败" for
// memory, "解析处理结果信息失败: " and its reason (GBK, naming the member) for a
// conversion error, and
// "处理请求时出现未知错误" for any other; without memory for that text,
// "<IOT>" alone. Returns -1.
int FailRequestByCaught(CErrorMsg& error) noexcept;
// The same for the upgrade service: code -1001 and "申请内存失败" for memory,
// else the text of an answer not read ("读取处理结果信息失败"); without memory
// for that text, the code alone. Returns -1.
int FailUpgradeByCaught(CErrorMsg& error) noexcept;
// Whether `error` is the failure for memory that either of those sets.
bool IsNoMemoryFailure(const CErrorMsg& error) noexcept;

} // namespace Iot
