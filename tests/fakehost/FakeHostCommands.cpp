/*
 * Turns a fake host's request log into plain strings, so that a test can compare a whole sequence
 * of commands, or one request body, with a literal.
 */
#include "FakeHostCommands.h"

#include <algorithm>
#include <cstring>

namespace FakeHost {

std::vector<std::string> CommandTrail(const CFakeHost& host)
{
    std::vector<std::string> trail;
    for (const SRequest& request : host.Log()) {
        if (request.port == kRequestPort) {
            trail.push_back(std::to_string(request.number));
            continue;
        }
        switch (request.number) {
        case 1:
            trail.push_back("mode:upgrade");
            break;
        case 3:
            trail.push_back("mode:normal");
            break;
        case 2: {
            // The name ends at the first NUL within the first 128 bytes. Without one, or in a
            // shorter body, it runs to that limit, so the read stays inside the body.
            const size_t nameField = std::min<size_t>(128, request.body.size());
            const char* begin = request.body.data();
            const void* nul = std::memchr(begin, '\0', nameField);
            const size_t length = nul ? size_t(static_cast<const char*>(nul) - begin) : nameField;
            trail.push_back("upload:" + std::string(begin, length));
            break;
        }
        default:
            trail.push_back("upgrade:" + std::to_string(request.number));
            break;
        }
    }
    return trail;
}

std::string LastBody(const CFakeHost& host, int number)
{
    std::string body;
    // Later matches overwrite earlier ones, so the last in log order remains.
    for (const SRequest& request : host.Log(kRequestPort))
        if (request.number == number)
            body = request.body;
    return body;
}

} // namespace FakeHost
