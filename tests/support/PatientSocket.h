// Sockets that wait long for a host's answer, for tests that move answers
// of megabytes (lists at their caps) through the fake host: on a loaded
// machine the host may take longer than a request's receive time-out to
// start such an answer. What those tests judge is which requests go out and
// what they decide, never how long the host takes.
//
//   Iot::CScopedSocketFactory patient{PatientSockets()};
#pragma once

#include <algorithm>

#include "Socket.h"

namespace PatientSocket {

// Every receive may wait this long (the exchange's deadline still holds).
constexpr int kRecvTimeoutMs = 120000;

class CPatientSocket : public Iot::CSocketImpl_Posix {
public:
    explicit CPatientSocket(bool withUdp) : CSocketImpl_Posix(withUdp) { }
    int SetLimits(const Iot::SExchangeLimits& limits) override
    {
        Iot::SExchangeLimits patient = limits;
        patient.recvTimeoutMs = std::max(patient.recvTimeoutMs, kRecvTimeoutMs);
        return CSocketImpl_Posix::SetLimits(patient);
    }
};

} // namespace PatientSocket

inline Iot::SocketFactory PatientSockets()
{
    return [](bool udp) -> Iot::ISocket* { return new PatientSocket::CPatientSocket(udp); };
}
