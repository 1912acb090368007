// Type codes that the host gives its modules and its devices, named once
// for every window that branches on them.
#pragma once

namespace Iot {

// intf_type of a module.
namespace IntfType {
inline constexpr int Ip = 1; // the host's built-in IP module
inline constexpr int Serial = 3; // RS232/485 module with four serial ports
inline constexpr int NoPort = 4; // its raw devices have no port
inline constexpr int UpgradeModeFirst = 65532; // a module in upgrade mode reports this or more
inline constexpr int Hidden = 65535; // not offered when adding a module
} // namespace IntfType

// dev_type of an application-device type: the kinds with a live view (and
// the analog and digital inputs also with a settings dialog of their own).
namespace DevType {
inline constexpr int Cdma = 28;
inline constexpr int AnalogInput = 29;
inline constexpr int DigitalInput = 30;
inline constexpr int DigitalOutput = 31;
inline constexpr int TempHumidity = 32;
inline constexpr int Ups = 34;
inline constexpr int PowerMeter = 35;
inline constexpr int Battery = 36;
} // namespace DevType

} // namespace Iot
