/*
 * Turns the arguments and one or two lines of input into a stored access code, stopping at the
 * first step that fails. Folder and file come last, so a rejected entry changes neither. The
 * status is 2 for bad arguments, 1 for a later failure and 0 once the code is stored.
 */
#include "AccessCodeTool.h"

#include <termios.h>
#include <unistd.h>

#include <istream>
#include <ostream>

#include "AccessCode.h"

namespace {

// False means the input ended before any character was read; an empty line still gives true, so
// the caller tests for emptiness itself.
bool ReadLine(const char* prompt, std::istream& in, bool tty, std::ostream& err, std::string* line)
{
    termios saved{};
    if (tty) {
        err << prompt << std::flush;
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also drops input typed before the prompt, so stray keys don't become part of
        // the code.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    bool ok = static_cast<bool>(std::getline(in, *line));
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The user's Enter was not echoed, so the line is ended here.
        err << "\n";
    }
    // Input with CRLF line ends gives the same code as with LF: "abc\r" becomes "abc".
    if (!line->empty() && line->back() == '\r')
        line->pop_back();
    return ok;
}

} // namespace

int RunSetAccessCode(const std::vector<std::string>& args, const std::string& program, std::istream& in, bool tty,
                     std::ostream& err)
{
    std::string path;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A trailing --file without a path falls through to the usage text; of several, the last
        // wins.
        if (args[i] == "--file" && i + 1 < args.size()) {
            path = args[++i];
        } else {
            err << "usage: tarn-set-access-code [--file PATH]\n"
                   "Reads the new access code from standard input and stores its salted hash\n"
                   "in PATH (default "
                << Tarn::kDefaultAccessCodePath << ").\n";
            return 2;
        }
    }

    // The installation file must belong to its owner (root), so only that
    // user can set it.
    const bool installation = path.empty();
    if (installation) {
        path = Tarn::AccessCodePath();
        if (geteuid() != Tarn::AccessCodeOwner()) {
            err << "tarn-set-access-code: " << path
                << " must belong to root: run this tool with sudo:\n"
                   "  sudo "
                << program << "\n";
            return 1;
        }
    }

    std::string code;
    if (!ReadLine("New access code: ", in, tty, err, &code)) {
        err << "tarn-set-access-code: no code given\n";
        return 1;
    }
    if (tty) {
        std::string again;
        // Input that ends before the second entry counts as a mismatch.
        if (!ReadLine("Repeat the access code: ", in, tty, err, &again) || again != code) {
            err << "tarn-set-access-code: the two entries differ\n";
            return 1;
        }
    }
    if (code.empty()) {
        err << "tarn-set-access-code: an empty access code is not allowed\n";
        return 1;
    }

    std::string error;
    // The folder every user's client reads the file from: mode 0755
    // whatever the umask, also when an earlier run left it closed.
    if (installation && !Tarn::PrepareAccessCodeFolder(Tarn::AccessCodeFolder(), &error)) {
        err << "tarn-set-access-code: " << error << "\n";
        return 1;
    }
    if (!Tarn::WriteAccessCodeFile(path, code, &error)) {
        err << "tarn-set-access-code: " << error << "\n";
        return 1;
    }
    err << "Access code stored in " << path << "\n";
    return 0;
}
