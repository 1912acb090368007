/*
 * Reads a file for sending through a snapshot and keeps in fault why that failed. Open clears the
 * old fault and may set a new one, and the read methods set theirs through NoteReadFault. Close
 * clears it too, so a caller must look at the fault before closing.
 */
#include "SendFile.h"

namespace Iot {

bool CSendFile::Open(const std::string& path, std::optional<SFileSizeLimit> sizes)
{
    fault.reset();
    if (!snapshot.Open(path, nullptr)) {
        const Tarn::SFileReason& why = snapshot.Refusal();
        // Within a limit, a file that has no size to judge, or one outside
        // it, is refused for its size; the reason goes with it.
        const bool outside = sizes && (!why.size || !sizes->Holds(*why.size));
        fault = SSendFileFault{outside ? ESendFileFault::Size : ESendFileFault::Unreadable, why,
                               outside ? why.size : std::nullopt};
        return false;
    }
    if (sizes && !sizes->Holds(snapshot.Size())) {
        fault = SSendFileFault{ESendFileFault::Size, std::nullopt, snapshot.Size()};
        // The file did open, so it is closed here before the refusal is returned.
        snapshot.Close();
        return false;
    }
    return true;
}

bool CSendFile::Open(const std::string& path, std::string* error)
{
    if (Open(path))
        return true;
    if (error && fault && fault->reason)
        *error = fault->reason->Text();
    return false;
}

void CSendFile::Close()
{
    snapshot.Close();
    fault.reset();
}

void CSendFile::NoteReadFault()
{
    // The first fault stands; a later failed read does not replace it.
    if (fault)
        return;
    if (!snapshot.Changed()) {
        fault = SSendFileFault{ESendFileFault::Unreadable, Tarn::SFileReason{Tarn::TFileReason::ReadFailed, Size()},
                               std::nullopt};
        return;
    }
    const std::optional<int64_t> now = snapshot.SizeAtChange();
    // Opened at 100 bytes and now 80 gives SizeChanged with 80; still 100, or an unknown size,
    // gives Changed.
    if (now && *now != Size())
        fault = SSendFileFault{ESendFileFault::SizeChanged, std::nullopt, now};
    else
        fault = SSendFileFault{ESendFileFault::Changed, std::nullopt, std::nullopt};
}

bool CSendFile::ReadAll(char* buffer)
{
    if (snapshot.ReadAll(buffer))
        return true;
    NoteReadFault();
    return false;
}

size_t CSendFile::Read(char* buffer, size_t length)
{
    const size_t got = snapshot.Read(buffer, length);
    // Zero bytes alone need not be a failure, so Failed decides.
    if (got == 0 && snapshot.Failed())
        NoteReadFault();
    return got;
}

} // namespace Iot
