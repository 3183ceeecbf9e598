// A leveled log composed like a stream: LogMessage() << logError << "text" << logEnd.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace Sablek {

enum LogLevel { LogFail = 0, LogError = 1, LogWarn = 2, LogInfo = 3, LogNoLevel = -1 };

struct LogRecord {
    int level;
    std::string text;
};

class LogSink {
public:
    static LogSink& instance();
    // Writes prefix, text and an end of line; a FAIL entry then ends the process with exit code 1.
    void write(const LogRecord& record);

private:
    LogSink() = default;
    std::ofstream file_;
};

class LogMessage;
using LogManipulator = LogMessage& (*)(LogMessage&);

class LogMessage {
public:
    LogMessage();
    LogMessage& operator<<(LogManipulator manipulator) { return manipulator(*this); }
    template <typename T> LogMessage& operator<<(const T& value) {
        text_ << value;
        return *this;
    }
    void setLevel(int level) { level_ = level; }
    // Hands the entry to the sink and starts a new one.
    void finish();

private:
    int level_;
    LogSink* sink_;
    std::ostringstream text_;
};

LogMessage& logFail(LogMessage& message);
LogMessage& logError(LogMessage& message);
LogMessage& logWarn(LogMessage& message);
LogMessage& logInfo(LogMessage& message);
LogMessage& logEnd(LogMessage& message);

} // namespace Sablek
