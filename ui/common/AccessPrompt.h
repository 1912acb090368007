// The prompt for the installation's access code, shared by the windows of
// the commands it guards (broadcast MAC, host type, module serial number).
#pragma once

#include <QString>

// Asks for the access code (masked prompt "认证"/"请输入认证码") and checks it
// against the installation's setting. True only when it matches; a wrong
// code shows "对不起，认证失败."; when no code is set (no file, an empty one,
// a line that is no hash this system can check) or the file that holds it
// cannot be trusted, it says which, naming the file and the installer's
// command, without asking; cancel gives false without a message.
bool PromptAccessCode();

// The installer's command that sets the code, as the messages name it: sudo
// and the tool where it is installed (a build folder's path would mean
// nothing on an installed copy).
QString AccessCodeToolCommand();
