// libFuzzer target: arbitrary bytes as a host's answer (header and text) to
// the client's answer decoding on both host services, as JSON text to every
// record's and list's FromJsonString, and as the texts of dates and times.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "ErrorMsg.h"
#include "IotDate.h"
#include "IotClient.h"
#include "Records.h"
#include "Socket.h"

namespace {

// The bytes that the "host" answers with.
const uint8_t* gData = nullptr;
size_t gSize = 0;

class MemoryStream : public Iot::IStream {
public:
    int Read(char* buf, int size, int* got) override
    {
        if (buf == nullptr)
            return Iot::E_INVALIDARG;
        if (size <= 0) {
            if (got)
                *got = 0;
            return size == 0 ? 0 : Iot::E_FAIL;
        }
        const size_t left = gSize - pos;
        const size_t n = left < static_cast<size_t>(size) ? left : static_cast<size_t>(size);
        if (n > 0)
            std::memcpy(buf, gData + pos, n);
        pos += n;
        if (got)
            *got = static_cast<int>(n);
        return n == static_cast<size_t>(size) ? 0 : Iot::E_FAIL;
    }
    int Write(const char* data, int len, int* sent) override
    {
        if (data == nullptr)
            return Iot::E_INVALIDARG;
        if (sent)
            *sent = len;
        return 0;
    }

private:
    size_t pos = 0;
};

class MemorySocket : public Iot::ISocket {
public:
    int Connect(const char*, int, int) override { return 0; }
    int Listen(int, int) override { return Iot::E_FAIL; }
    int Accept(Iot::ISocket**, int) override { return Iot::E_FAIL; }
    int Close() override { return 0; }
    int GetStream(Iot::IStream** out) override
    {
        *out = &stream;
        return 0;
    }
    int GetPeerAddr(uint32_t*, int*) override { return Iot::E_FAIL; }
    int GetLocalAddr(uint32_t*, int*) override { return Iot::E_FAIL; }
    int GetState(int* s) override
    {
        *s = 2;
        return 0;
    }
    int SetLimits(const Iot::SExchangeLimits&) override { return 0; }
    int UdpBind(int) override { return Iot::E_HANDLE; }
    int UdpSendTo(const char*, int, uint32_t, int) override { return Iot::E_HANDLE; }
    int UdpRecvFrom(char*, int, uint32_t*, uint16_t*, int) override { return Iot::E_HANDLE; }

private:
    MemoryStream stream;
};

template <class T>
void FromText(const std::string& text)
{
    T object;
    try {
        object.FromJsonString(text);
        (void)object.ToJsonString(false);
    } catch (const std::exception&) {
        // Conversion errors are the object layer's documented way to fail.
    }
}

template <class... T>
void AllFromText(const std::string& text)
{
    (FromText<T>(text), ...);
}

// The text as a date, a time and a date-time, read and written again, and
// through the stream input that the JSON fields use.
void DateTexts(const std::string& text)
{
    Iot::CDate date;
    date.Parse(text);
    (void)date.Format();
    Iot::CTime time;
    time.Parse(text);
    (void)time.Format();
    Iot::CDateTime dateTime;
    dateTime.Parse(text);
    (void)dateTime.Format();
    std::istringstream in(text);
    in >> dateTime >> date >> time;
    (void)dateTime.Format();
    (void)date.Format();
    (void)time.Format();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Iot::SetSocketFactory([](bool) -> Iot::ISocket* { return new MemorySocket; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A claimed text length that the input cannot fill (up to the client's
    // bound) is brought down to just past the input: it takes the same path
    // (the text breaks off) without a 16 MiB buffer on every run. Lengths
    // above the bound stay as they are.
    std::vector<uint8_t> answer(data, data + size);
    if (size >= 8) {
        uint32_t claimed = 0;
        for (int i = 0; i < 4; ++i)
            claimed |= static_cast<uint32_t>(answer[4 + i]) << (8 * i);
        const uint32_t past = static_cast<uint32_t>(size - 8) + 64;
        if (claimed > past && claimed <= Iot::kMaxRequestAnswer)
            for (int i = 0; i < 4; ++i)
                answer[4 + i] = static_cast<uint8_t>(past >> (8 * i));
    }
    gData = answer.data();
    gSize = answer.size();
    using namespace Iot;
    CIotClient client("127.0.0.1");
    CErrorMsg error;

    // As an answer of the request service (no exception may leave the client).
    ListResIntfDB modules;
    client.CallForTest(RequestInfo(ERequest::InitIntfs), nullptr, &modules, &error);
    SVerInfo info;
    client.GetHostVerInfo(&info, &error);
    ListCurrentAlarm alarms;
    client.GetCurrentAlarmList(&alarms, &error);
    SResIntfDB intf;
    client.AddIntf(&intf, &error);
    std::string version;
    client.GetDbVersion(&version, &error);
    SDateTimeUi hostTime;
    client.GetHostTime(&hostTime, &error);
    (void)hostTime.ToJsonString(false);
    SIntfTimeUi intfTime;
    client.GetIntfTime(&intfTime, &error);
    (void)intfTime.ToJsonString(false);
    client.RebootHost(&error);
    client.Init("1.0.0.1", &error);

    // As an answer of the upgrade service.
    UpgradeHeader header;
    header.command = 1;
    std::string reply;
    CIotClient::CallUpgrade("127.0.0.1", &header, nullptr, &reply, &error, 5000);

    // As JSON text for every record and list.
    const std::string text(reinterpret_cast<const char*>(data), size);
    DateTexts(text);
    AllFromText<CErrorMsg, SAddLinkUi, SAddUiDev, SBitRateUi, SClientVer, SConfirmAlarmParam, SCurrentAlarm,
                SDateTimeUi, SDefDevTypeDB, SDefDevTypeMfDB, SDefIntfTypeDB, SDefPropDB, SDefPropParamDB,
                SDefUiDevTypeDB, SEnable, SGetDevParam, SIntfSearch, SIntfTimeUi, SIpInfo, SLogLevel, SOpPhoneParam,
                SPlaceUi, SPropValue, SReadProp, SReadUiProp, SResAiTransDB, SResAreaDB, SResDevDB, SResDevUiDB,
                SResDevUiPropDB, SResDiTransDB, SResIntfDB, SResLinkDB, SResPhoneDB, SSql, SSysParamDB, SType,
                SUiDevByDevRet, SUiProp, SUiPropValue, SVerInfo, SViewUiLinkDB, SWriteProp, SWriteUiProp>(text);
    AllFromText<ListDefIntfTypeDB, ListDefDevTypeDB, ListDefDevTypeMfDB, ListDefUiDevTypeDB, ListDefPropDB,
                ListDefPropParamDB, ListUiProp, ListUiPropValue, ListUiDevByDevRet, ListCurrentAlarm, ListIntfSearch,
                ListResIntfDB, ListResDevDB, ListResAreaDB, ListResDevUiDB, ListViewUiLinkDB, ListResPhoneDB>(text);
    return 0;
}
