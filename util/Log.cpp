/*
 * Sends each finished LogMessage to the one process-wide LogSink. The sink prefixes it by level
 * and writes it to its file when that is open and good. Otherwise FAIL and ERROR entries go to
 * standard error, and WARN and INFO entries go to standard output.
 */
#include "Log.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace Sablek {

LogSink& LogSink::instance() {
    static LogSink sink;
    return sink;
}

void LogSink::write(const LogRecord& record) {
    const char* prefix = "[FAIL-undefined] ";
    bool toStandardError = true;
    switch (record.level) {
    case LogFail:
        prefix = "[FAIL] ";
        break;
    case LogError:
        prefix = "[ERROR] ";
        break;
    case LogWarn:
        prefix = "[WARN] ";
        toStandardError = false;
        break;
    case LogInfo:
        prefix = "[INFO] ";
        toStandardError = false;
        break;
    default:
        break;
    }
    // A level outside FAIL..INFO, such as LogNoLevel on a message never given a level, skips the
    // file and goes to standard error with the FAIL-undefined prefix.
    bool known = record.level >= LogFail && record.level <= LogInfo;
    if (known && file_.is_open() && file_.good()) {
        file_ << prefix << record.text << std::endl;
    } else if (toStandardError) {
        std::cerr << prefix << record.text << std::endl;
    } else {
        std::cout << prefix << record.text << std::endl;
    }
    if (record.level == LogFail) {
        std::cout.flush();
        std::cerr.flush();
        std::exit(1);
    }
}

LogMessage::LogMessage() : level_(LogNoLevel), sink_(&LogSink::instance()) {}

void LogMessage::finish() {
    sink_->write(LogRecord{level_, text_.str()});
    // Clearing the text and the level lets one LogMessage carry several entries; a later entry
    // given no level prints as FAIL-undefined.
    text_.str(std::string());
    text_.clear();
    level_ = LogNoLevel;
}

LogMessage& logFail(LogMessage& m) {
    m.setLevel(LogFail);
    return m;
}
LogMessage& logError(LogMessage& m) {
    m.setLevel(LogError);
    return m;
}
LogMessage& logWarn(LogMessage& m) {
    m.setLevel(LogWarn);
    return m;
}
LogMessage& logInfo(LogMessage& m) {
    m.setLevel(LogInfo);
    return m;
}
LogMessage& logEnd(LogMessage& m) {
    m.finish();
    return m;
}

} // namespace Sablek
