// The client's own texts that end up in the errors of its exchanges with the
// hosts and in what the LAN functions report. Each is written once, in its
// readable form; its bytes in the hosts' code page (GBK) are made from it
// once, when the program starts. Texts that take a number hold none of its
// printf directive: the caller's format adds it, so the compiler checks it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "GbkText.h"

namespace Iot::Detail {

// The GBK bytes of one of these texts. A character that GBK cannot hold is a
// fault of the program's text: it stops the program at once.
inline std::string WireText(std::string_view utf8)
{
    Tarn::SGbkEncoded encoded = Tarn::Utf8ToGbk(utf8);
    if (!encoded.ok)
        throw std::logic_error("a wire text holds a character that GBK cannot hold: " + std::string(utf8));
    return std::move(encoded.gbk);
}

// The exchange with a host (CIotClient).
inline constexpr char kIot[] = "<IOT>";
inline const std::string kConnectOpen = WireText("连接主机[");
inline const std::string kConnectClose = WireText("]失败，请检查网络.");
inline const std::string kCallOpen = WireText("调用服务[");
inline const std::string kCallClose = WireText("]失败，主机IP:");
inline const std::string kReadHead = WireText("读取处理结果失败");
inline const std::string kReadText = WireText("读取处理结果信息失败");
inline const std::string kBadText = WireText("解析处理结果信息失败");
inline const std::string kTooBig = WireText("文件太大"); // and the size
inline const std::string kBadSize = WireText("文件大小错误"); // and the size
inline const std::string kNoMemory = WireText("申请内存失败"); // and the size
inline const std::string kBadUpload = WireText("上传文件参数错误");
inline const std::string kTooManyElements = WireText("列表元素个数超过上限");
inline const std::string kTreeTooLarge = WireText("应答数据展开所需内存超过上限");
inline const std::string kNoIntfId = WireText("应答中没有新模块的编号(intf_id)");

// The LAN functions (search, set IP, set MAC, work mode).
inline const std::string kTextCreateSocket = WireText("创建socket失败");
inline const std::string kTextSetBroadcast = WireText("设置UDP参数SO_BROADCAST失败");
inline const std::string kTextSendFailed = WireText("发送UDP包失败，大小："); // and the size
inline const std::string kTextNoAck = WireText("设置失败，等待回应包超时.");
inline const std::string kTextNormalMode = WireText("正常模式");
inline const std::string kTextUpgradeMode = WireText("升级模式");
inline const std::string kTextBadIp = WireText("IP地址不合法");
inline const std::string kTextBadGateway = WireText("网关地址不合法");
inline const std::string kTextBadHostPart = WireText("IP和子网掩码的组合不符合规范");
inline const std::string kTextOtherSegment = WireText("IP和网关需在同一网段上");
inline const std::string kTextIpIsGateway = WireText("IP地址不能等于网关");

} // namespace Iot::Detail
