/*
 * Rethrows the exception in flight to sort it by type, then turns the outcome into the error code
 * and text of a failed exchange. Both Fail functions call CaughtFault first, so they depend on the
 * caller's catch block still running. IsNoMemoryFailure later recognises the memory failure by
 * comparing code and text, so a change to how those texts are built must be made there too.
 */
#include "CaughtFault.h"

#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "ConversionError.h"
#include "ConversionText.h"
#include "ErrorMsg.h"
#include "IotClient.h"
#include "WireTexts.h"

namespace Iot {

SCaughtFault CaughtFault() noexcept
{
    try {
        // Outside a catch block this bare throw ends the process through std::terminate.
        throw;
    } catch (const std::bad_alloc&) {
        return {SCaughtFault::EKind::NoMemory};
    } catch (const std::length_error&) {
        return {SCaughtFault::EKind::NoMemory};
    } catch (const CConversionError& e) {
        return {SCaughtFault::EKind::Conversion, e.what(), &e};
    } catch (const std::runtime_error& e) {
        // Only the object layer throws the base type itself; a derived one
        // (std::system_error, std::filesystem::filesystem_error,
        // std::range_error, ...) carries a library's or the system's words.
        if (typeid(e) == typeid(std::runtime_error))
            return {SCaughtFault::EKind::Conversion, e.what(), &e};
    } catch (...) {
    }
    // Reached from the catch-all, and by a type derived from std::runtime_error, whose handler
    // ends without returning: the kind is Other and both pointers are null.
    return {};
}

using namespace Detail;

int FailRequestByCaught(CErrorMsg& error) noexcept
{
    const SCaughtFault fault = CaughtFault();
    error.SetCode(kTransportError);
    try {
        std::string text = kIot;
        switch (fault.kind) {
        case SCaughtFault::EKind::NoMemory:
            text += kNoMemory;
            break;
        case SCaughtFault::EKind::Conversion:
            text = text + kBadText + ": " + ConversionText(*fault.conversion);
            break;
        case SCaughtFault::EKind::Other:
            text += kUnknownFault;
            break;
        }
        error.SetMsg(std::move(text));
    } catch (...) {
        error.error_msg = kIot; // short enough to need no memory
    }
    return -1;
}

int FailUpgradeByCaught(CErrorMsg& error) noexcept
{
    const bool noMemory = CaughtFault().kind == SCaughtFault::EKind::NoMemory;
    error.SetCode(kTransportError);
    try {
        error.SetMsg(noMemory ? kNoMemory : kReadText);
    } catch (...) {
        error.error_msg.clear();
    }
    return -1;
}

bool IsNoMemoryFailure(const CErrorMsg& error) noexcept
{
    const std::string_view text = error.error_msg;
    const std::string_view iot = kIot;
    // Matches the text alone, as FailUpgradeByCaught sets it, or right after kIot, as
    // FailRequestByCaught builds it.
    return error.error_code == kTransportError &&
        (text == kNoMemory || (text.starts_with(iot) && text.substr(iot.size()) == kNoMemory));
}

} // namespace Iot
