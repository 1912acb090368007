// tarn-set-access-code: the installer's way to set the access code that
// guards the broadcast MAC setting, the host-type change and the module
// serial number. It stores a salted hash of the code in the installation
// file (default /etc/tarnclient/access-code; run it as root).
//
//   sudo tarn-set-access-code            # asks twice, without echo
//   echo 'code' | sudo tarn-set-access-code
//   tarn-set-access-code --file PATH     # another file (tests)
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "AccessCodeTool.h"

int main(int argc, char** argv)
{
    return RunSetAccessCode(std::vector<std::string>(argv + 1, argv + argc), argv[0], std::cin, isatty(STDIN_FILENO),
                            std::cerr);
}
