// Every text of the program in the hosts' code page (GBK): the client's own
// texts that end up in the errors of its exchanges with the hosts and in
// what the LAN functions report, the texts of the hosts' answers that the
// client looks for, and the windows' texts that travel as GBK (a refused
// parameter, a live view's messages). Each is a constant of its GBK bytes,
// so nothing is converted while the program starts or when a text is used;
// the row beside it holds the text as it reads (UTF-8), and the table test
// converts that and compares it with the bytes. A GBK text belongs here and
// nowhere else: the project's source check refuses GBK bytes written
// anywhere else, and a readable text of the sources handed to a conversion
// into GBK.
//
// A text that takes values is either a pair of rows around one value
// (kConnectOpen, kConnectClose), a row that a caller's format follows with
// a number, or a printf format of its own (kParamCount: "...%d..."): its
// directives are ASCII in its bytes as in its readable text, and the
// compiler checks the arguments of a format constant as of a literal. No
// GBK byte is a "%", so formatting GBK bytes never meets a directive that
// the readable text does not hold.
#pragma once

namespace Iot::Detail {

// X(name, GBK bytes, readable text): one row for each text.

// The exchange with a host (CIotClient) and the uploads. kTooBig, kBadSize
// and kNoMemory are followed by a size; kHttpPostFailed by the transfer's
// own message and ")"; kChangedOpen by a file's name and kChangedClose (a
// firmware file that changed while it was sent).
#define TARN_EXCHANGE_WIRE_TEXTS(X) \
    X(kConnectOpen, "\xc1\xac\xbd\xd3\xd6\xf7\xbb\xfa[", "连接主机[") \
    X(kConnectClose, "]\xca\xa7\xb0\xdc\xa3\xac\xc7\xeb\xbc\xec\xb2\xe9\xcd\xf8\xc2\xe7.", "]失败，请检查网络.") \
    X(kCallOpen, "\xb5\xf7\xd3\xc3\xb7\xfe\xce\xf1[", "调用服务[") \
    X(kCallClose, "]\xca\xa7\xb0\xdc\xa3\xac\xd6\xf7\xbb\xfaIP:", "]失败，主机IP:") \
    X(kReadHead, "\xb6\xc1\xc8\xa1\xb4\xa6\xc0\xed\xbd\xe1\xb9\xfb\xca\xa7\xb0\xdc", "读取处理结果失败") \
    X(kReadText, "\xb6\xc1\xc8\xa1\xb4\xa6\xc0\xed\xbd\xe1\xb9\xfb\xd0\xc5\xcf\xa2\xca\xa7\xb0\xdc", "读取处理结果信息失败") \
    X(kBadText, "\xbd\xe2\xce\xf6\xb4\xa6\xc0\xed\xbd\xe1\xb9\xfb\xd0\xc5\xcf\xa2\xca\xa7\xb0\xdc", "解析处理结果信息失败") \
    X(kTooBig, "\xce\xc4\xbc\xfe\xcc\xab\xb4\xf3", "文件太大") \
    X(kBadSize, "\xce\xc4\xbc\xfe\xb4\xf3\xd0\xa1\xb4\xed\xce\xf3", "文件大小错误") \
    X(kNoMemory, "\xc9\xea\xc7\xeb\xc4\xda\xb4\xe6\xca\xa7\xb0\xdc", "申请内存失败") \
    X(kBadUpload, "\xc9\xcf\xb4\xab\xce\xc4\xbc\xfe\xb2\xce\xca\xfd\xb4\xed\xce\xf3", "上传文件参数错误") \
    X(kTooManyElements, "\xc1\xd0\xb1\xed\xd4\xaa\xcb\xd8\xb8\xf6\xca\xfd\xb3\xac\xb9\xfd\xc9\xcf\xcf\xde", "列表元素个数超过上限") \
    X(kTreeTooLarge, "\xd3\xa6\xb4\xf0\xca\xfd\xbe\xdd\xd5\xb9\xbf\xaa\xcb\xf9\xd0\xe8\xc4\xda\xb4\xe6\xb3\xac\xb9\xfd\xc9\xcf\xcf\xde", "应答数据展开所需内存超过上限") \
    X(kTooDeep, "\xd3\xa6\xb4\xf0\xca\xfd\xbe\xdd\xc7\xb6\xcc\xd7\xb2\xe3\xca\xfd\xb3\xac\xb9\xfd\xc9\xcf\xcf\xde", "应答数据嵌套层数超过上限") \
    X(kNoIntfId, "\xd3\xa6\xb4\xf0\xd6\xd0\xc3\xbb\xd3\xd0\xd0\xc2\xc4\xa3\xbf\xe9\xb5\xc4\xb1\xe0\xba\xc5(intf_id)", "应答中没有新模块的编号(intf_id)") \
    X(kHttpPostFailed, "IdHTTP Post\xca\xa7\xb0\xdc(", "IdHTTP Post失败(") \
    X(kChangedOpen, "\xce\xc4\xbc\xfe\"", "文件\"") \
    X(kChangedClose, "\"\xd4\xda\xb7\xa2\xcb\xcd\xca\xb1\xb1\xbb\xb8\xc4\xb1\xe4", "\"在发送时被改变")

// An add that the client refused before its request, its list having no
// room (SetNoRoomError, client/NoRoom.h): a format of the list's name (one row for each list)
// and the cap, in records or in MiB of the answer.
#define TARN_LIST_ROOM_WIRE_TEXTS(X) \
    X(kListRawDevices, "\xc9\xe8\xb1\xb8", "设备") \
    X(kListModules, "\xc4\xa3\xbf\xe9", "模块") \
    X(kListAreas, "\xc7\xf8\xd3\xf2", "区域") \
    X(kListAppDevices, "\xd3\xa6\xd3\xc3\xc9\xe8\xb1\xb8", "应用设备") \
    X(kListLinkRules, "\xc1\xaa\xb6\xaf", "联动") \
    X(kListPhones, "\xca\xd6\xbb\xfa\xba\xc5\xc2\xeb", "手机号码") \
    X(kListFull, "%s\xb8\xf6\xca\xfd\xd2\xd1\xb4\xef\xc9\xcf\xcf\xde%zu\xa3\xac\xb2\xbb\xc4\xdc\xd4\xd9\xcc\xed\xbc\xd3.", "%s个数已达上限%zu，不能再添加.") \
    X(kListAnswerFull, "%s\xc1\xd0\xb1\xed\xb5\xc4\xca\xfd\xbe\xdd\xc1\xbf\xd2\xd1\xbd\xd3\xbd\xfc\xc9\xcf\xcf\xde%zuMiB\xa3\xac\xb2\xbb\xc4\xdc\xd4\xd9\xcc\xed\xbc\xd3.", "%s列表的数据量已接近上限%zuMiB，不能再添加.")

// Why a value of an answer cannot be read (CConversionError): kMemberOpen,
// the member's name, then the close of its kind; kElementOpen, the
// element's number (from 1), then kElementNotObject.
#define TARN_CONVERSION_WIRE_TEXTS(X) \
    X(kMemberOpen, "\xb3\xc9\xd4\xb1\"", "成员\"") \
    X(kObjectForScalar, "\"\xb5\xc4\xd6\xb5\xca\xc7\xb6\xd4\xcf\xf3\xa3\xac\xb2\xbb\xca\xc7\xce\xc4\xb1\xbe\xbb\xf2\xca\xfd\xd7\xd6", "\"的值是对象，不是文本或数字") \
    X(kArrayForScalar, "\"\xb5\xc4\xd6\xb5\xca\xc7\xca\xfd\xd7\xe9\xa3\xac\xb2\xbb\xca\xc7\xce\xc4\xb1\xbe\xbb\xf2\xca\xfd\xd7\xd6", "\"的值是数组，不是文本或数字") \
    X(kTextForNumber, "\"\xb5\xc4\xd6\xb5\xca\xc7\xce\xc4\xb1\xbe\xa3\xac\xb2\xbb\xca\xc7\xca\xfd\xd7\xd6", "\"的值是文本，不是数字") \
    X(kOutOfRange, "\"\xb5\xc4\xca\xfd\xd6\xb5\xb3\xac\xb3\xf6\xb7\xb6\xce\xa7", "\"的数值超出范围") \
    X(kMemberNotObject, "\"\xb5\xc4\xd6\xb5\xb2\xbb\xca\xc7\xb6\xd4\xcf\xf3", "\"的值不是对象") \
    X(kAnswerNotObject, "\xd3\xa6\xb4\xf0\xca\xfd\xbe\xdd\xb2\xbb\xca\xc7\xb6\xd4\xcf\xf3", "应答数据不是对象") \
    X(kElementOpen, "\xc1\xd0\xb1\xed\xb5\xda", "列表第") \
    X(kElementNotObject, "\xb8\xf6\xd4\xaa\xcb\xd8\xb2\xbb\xca\xc7\xb6\xd4\xcf\xf3", "个元素不是对象")

// The LAN functions (search, set IP, set MAC, work mode). kTextSendFailed is
// followed by a size.
#define TARN_LAN_WIRE_TEXTS(X) \
    X(kTextCreateSocket, "\xb4\xb4\xbd\xa8socket\xca\xa7\xb0\xdc", "创建socket失败") \
    X(kTextSetBroadcast, "\xc9\xe8\xd6\xc3UDP\xb2\xce\xca\xfdSO_BROADCAST\xca\xa7\xb0\xdc", "设置UDP参数SO_BROADCAST失败") \
    X(kTextSendFailed, "\xb7\xa2\xcb\xcdUDP\xb0\xfc\xca\xa7\xb0\xdc\xa3\xac\xb4\xf3\xd0\xa1\xa3\xba", "发送UDP包失败，大小：") \
    X(kTextNoAck, "\xc9\xe8\xd6\xc3\xca\xa7\xb0\xdc\xa3\xac\xb5\xc8\xb4\xfd\xbb\xd8\xd3\xa6\xb0\xfc\xb3\xac\xca\xb1.", "设置失败，等待回应包超时.") \
    X(kTextNormalMode, "\xd5\xfd\xb3\xa3\xc4\xa3\xca\xbd", "正常模式") \
    X(kTextUpgradeMode, "\xc9\xfd\xbc\xb6\xc4\xa3\xca\xbd", "升级模式") \
    X(kTextBadIp, "IP\xb5\xd8\xd6\xb7\xb2\xbb\xba\xcf\xb7\xa8", "IP地址不合法") \
    X(kTextBadGateway, "\xcd\xf8\xb9\xd8\xb5\xd8\xd6\xb7\xb2\xbb\xba\xcf\xb7\xa8", "网关地址不合法") \
    X(kTextBadHostPart, "IP\xba\xcd\xd7\xd3\xcd\xf8\xd1\xda\xc2\xeb\xb5\xc4\xd7\xe9\xba\xcf\xb2\xbb\xb7\xfb\xba\xcf\xb9\xe6\xb7\xb6", "IP和子网掩码的组合不符合规范") \
    X(kTextOtherSegment, "IP\xba\xcd\xcd\xf8\xb9\xd8\xd0\xe8\xd4\xda\xcd\xac\xd2\xbb\xcd\xf8\xb6\xce\xc9\xcf", "IP和网关需在同一网段上") \
    X(kTextIpIsGateway, "IP\xb5\xd8\xd6\xb7\xb2\xbb\xc4\xdc\xb5\xc8\xd3\xda\xcd\xf8\xb9\xd8", "IP地址不能等于网关")

// What a host's answer holds: the UPS's battery that is fine.
#define TARN_ANSWER_WIRE_TEXTS(X) \
    X(kTextNormal, "\xd5\xfd\xb3\xa3", "正常")

// The check of a property's parameters before they are sent
// (Rules::CheckPropParams): printf formats of the position (from 0), the
// value and the bound; kParamAboveMax and kParamBelowMin name what is
// bounded, kParamValue or kParamLength.
#define TARN_PARAM_WIRE_TEXTS(X) \
    X(kParamCount, "\xb8\xc3\xca\xf4\xd0\xd4\xd0\xe8\xd2\xaa%d\xb8\xf6\xb2\xce\xca\xfd", "该属性需要%d个参数") \
    X(kParamEmpty, "\xb5\xda%d\xb8\xf6\xb2\xce\xca\xfd\xce\xaa\xbf\xd5", "第%d个参数为空") \
    X(kParamAboveMax, "\xb5\xda%d\xb8\xf6\xb2\xce\xca\xfd\xb5\xc4\xd6\xb5%d\xa3\xac\xb3\xac\xb9\xfd\xd7\xee\xb4\xf3%s%d", "第%d个参数的值%d，超过最大%s%d") \
    X(kParamBelowMin, "\xb5\xda%d\xb8\xf6\xb2\xce\xca\xfd\xb5\xc4\xd6\xb5%d\xa3\xac\xd0\xa1\xd3\xda\xd7\xee\xd0\xa1%s%d", "第%d个参数的值%d，小于最小%s%d") \
    X(kParamNotInEnum, "\xb5\xda%d\xb8\xf6\xb2\xce\xca\xfd\xb5\xc4\xd6\xb5%d\xa3\xac\xb2\xbb\xd4\xda\xc3\xb6\xbe\xd9\xb7\xb6\xce\xa7\xc4\xda", "第%d个参数的值%d，不在枚举范围内") \
    X(kParamAboveMaxReal, "\xb5\xda%d\xb8\xf6\xb2\xce\xca\xfd\xb5\xc4\xd6\xb5%f\xa3\xac\xb3\xac\xb9\xfd\xd7\xee\xb4\xf3\xd6\xb5%f", "第%d个参数的值%f，超过最大值%f") \
    X(kParamBelowMinReal, "\xb5\xda%d\xb8\xf6\xb2\xce\xca\xfd\xb5\xc4\xd6\xb5%f\xa3\xac\xd0\xa1\xd3\xda\xd7\xee\xd0\xa1\xd6\xb5%f", "第%d个参数的值%f，小于最小值%f") \
    X(kParamStringTooLong, "\xd7\xd6\xb7\xfb\xb4\xae\xd7\xee\xb4\xf3\xd6\xa7\xb3\xd6" "128\xb8\xf6\xd7\xd6\xb7\xfb", "字符串最大支持128个字符") \
    X(kParamNotWide, "ASCII\xd7\xaaUNICODE\xca\xa7\xb0\xdc", "ASCII转UNICODE失败") \
    X(kParamValue, "\xd6\xb5", "值") \
    X(kParamLength, "\xb3\xa4\xb6\xc8", "长度")

// The live views' own messages: their message box takes GBK
// (TfrmIotDev::ShowMessageDlg), the captions first.
#define TARN_VIEW_WIRE_TEXTS(X) \
    X(kCaptionError, "\xb4\xed\xce\xf3", "错误") \
    X(kCaptionHint, "\xcc\xe1\xca\xbe", "提示") \
    X(kCaptionDone, "\xb3\xc9\xb9\xa6", "成功") \
    X(kPhoneEmptyOrShort, "\xca\xd6\xbb\xfa\xba\xc5\xc2\xeb\xb2\xbb\xc4\xdc\xce\xaa\xbf\xd5\xbb\xf2\xd5\xdf\xd0\xa1\xd3\xda" "5\xce\xbb.", "手机号码不能为空或者小于5位.") \
    X(kPhoneEmpty, "\xca\xd6\xbb\xfa\xba\xc5\xc2\xeb\xb2\xbb\xc4\xdc\xce\xaa\xbf\xd5.", "手机号码不能为空.") \
    X(kPhoneDigitsOnly, "\xca\xd6\xbb\xfa\xba\xc5\xc2\xeb\xd6\xbb\xc4\xdc\xd3\xc9\xca\xfd\xd7\xd6\xd7\xe9\xb3\xc9\xa3\xac\xbf\xaa\xcd\xb7\xbf\xc9\xd2\xd4\xd3\xd0\xd2\xbb\xb8\xf6\xa1\xb0+\xa1\xb1.", "手机号码只能由数字组成，开头可以有一个“+”.") \
    X(kSmsEmpty, "\xb6\xcc\xd0\xc5\xc4\xda\xc8\xdd\xb2\xbb\xc4\xdc\xce\xaa\xbf\xd5.", "短信内容不能为空.") \
    X(kSmsTooLong, "\xd7\xee\xb6\xe0\xd6\xa7\xb3\xd6" "25\xb8\xf6\xd7\xd6.", "最多支持25个字.") \
    X(kSmsSent, "\xb7\xa2\xcb\xcd\xb6\xcc\xd0\xc5\xcd\xea\xb3\xc9.", "发送短信完成.") \
    X(kCallSent, "\xb7\xa2\xcb\xcd\xb2\xa6\xb4\xf2\xb5\xe7\xbb\xb0\xc3\xfc\xc1\xee\xcd\xea\xb3\xc9.", "发送拨打电话命令完成.")

#define TARN_WIRE_TEXTS(X) \
    TARN_EXCHANGE_WIRE_TEXTS(X) TARN_CONVERSION_WIRE_TEXTS(X) TARN_LIST_ROOM_WIRE_TEXTS(X) TARN_LAN_WIRE_TEXTS(X) \
    TARN_ANSWER_WIRE_TEXTS(X) TARN_PARAM_WIRE_TEXTS(X) TARN_VIEW_WIRE_TEXTS(X)

#define TARN_WIRE_TEXT_CONSTANT(name, gbk, readable) inline constexpr char name[] = gbk;
TARN_WIRE_TEXTS(TARN_WIRE_TEXT_CONSTANT)
#undef TARN_WIRE_TEXT_CONSTANT

// The mark of the client's exchange errors (ASCII).
inline constexpr char kIot[] = "<IOT>";

} // namespace Iot::Detail
