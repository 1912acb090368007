// tarn-set-access-code: the installer's way to set the access code that
// guards the broadcast MAC setting, the host-type change and the module
// serial number. It stores a salted hash of the code in the installation
// file (default /etc/tarnclient/access-code; run it as root).
//
//   sudo tarn-set-access-code            # asks twice, without echo
//   echo 'code' | sudo tarn-set-access-code
//   tarn-set-access-code --file PATH     # another file (tests)
#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "AccessCode.h"

namespace {

bool ReadLine(const char* prompt, bool tty, std::string* line)
{
    termios saved{};
    if (tty) {
        std::cerr << prompt << std::flush;
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    bool ok = static_cast<bool>(std::getline(std::cin, *line));
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << "\n";
    }
    if (!line->empty() && line->back() == '\r')
        line->pop_back();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    std::string path = Tarn::kDefaultAccessCodePath;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--file" && i + 1 < argc) {
            path = argv[++i];
        } else {
            std::cerr << "usage: tarn-set-access-code [--file PATH]\n"
                         "Reads the new access code from standard input and stores its salted hash\n"
                         "in PATH (default "
                      << Tarn::kDefaultAccessCodePath << ").\n";
            return 2;
        }
    }

    // The installation file must belong to root, so only root can set it.
    const bool installation = path == Tarn::kDefaultAccessCodePath;
    if (installation && geteuid() != 0) {
        std::cerr << "tarn-set-access-code: " << path
                  << " must belong to root: run this tool with sudo:\n"
                     "  sudo "
                  << argv[0] << "\n";
        return 1;
    }

    bool tty = isatty(STDIN_FILENO);
    std::string code;
    if (!ReadLine("New access code: ", tty, &code)) {
        std::cerr << "tarn-set-access-code: no code given\n";
        return 1;
    }
    if (tty) {
        std::string again;
        if (!ReadLine("Repeat the access code: ", tty, &again) || again != code) {
            std::cerr << "tarn-set-access-code: the two entries differ\n";
            return 1;
        }
    }
    if (code.empty()) {
        std::cerr << "tarn-set-access-code: an empty access code is not allowed\n";
        return 1;
    }

    std::string error;
    // The folder every user's client reads the file from: mode 0755
    // whatever the umask, also when an earlier run left it closed.
    if (installation && !Tarn::PrepareAccessCodeFolder(Tarn::kDefaultAccessCodeFolder, &error)) {
        std::cerr << "tarn-set-access-code: " << error << "\n";
        return 1;
    }
    if (!Tarn::WriteAccessCodeFile(path, code, &error)) {
        std::cerr << "tarn-set-access-code: " << error << "\n";
        return 1;
    }
    std::cerr << "Access code stored in " << path << "\n";
    return 0;
}
