/*
 * Turns the environment variable into the port: unset or empty gives the default, digits up to
 * 65535 give that number, and anything else gives an empty port with a message.
 */
#include "webcdu/ServerPort.h"

#include "webcdu/server.h"

#include <cstdlib>

namespace Quillon::server {

PortSetting portSetting() {
    const char* value = std::getenv(portVariable);
    if (value == nullptr || *value == '\0')
        return {server::defaultPort, ""};
    const std::string text(value);
    // At most five digits keeps stol in range. "00080" passes and is bound as "80".
    bool valid = text.size() <= 5 && text.find_first_not_of("0123456789") == std::string::npos;
    if (valid && std::stol(text) > 65535)
        valid = false;
    if (!valid)
        return {"", std::string(portVariable) + "=\"" + text + "\" is no port number (0 to 65535)"};
    return {std::to_string(std::stol(text)), ""};
}

} // namespace Quillon::server
