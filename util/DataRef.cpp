/*
 * Implements DataRefCore's set-up and lifetime. The constructor optionally shares a missing
 * dataref, then finds it, checks its type bits and, for WriteOnly or ReadWrite, checks that it can
 * be written. release unshares only what this object itself shared. Moves hand over both the
 * handle and the duty to unshare, leaving the source with nothing to release.
 */
#include "DataRef.h"

#include "Log.h"
#include "simapi/Plugins.h"

namespace Sablek {

DataRefCore::DataRefCore(const std::string& name, AccessMode mode, bool shareIfMissing, bool notifyEditor,
                         int checkBits, int shareBits, const char* typeMessage)
    : access_mode_(mode), share_bits_(shareBits), name_(name) {
    try {
        // Sharing only when the name is absent means a dataref that already exists is used as
        // found, and this handle never unshares it.
        if (shareIfMissing && XPLMFindDataRef(name_.c_str()) == nullptr)
            share(notifyEditor);
        find();
        checkType(checkBits, typeMessage);
        if (access_mode_ == WriteOnly || access_mode_ == ReadWrite)
            checkWriteable();
    } catch (const LookupException& e) {
        // Only LookupExceptions are logged here; any other exception is released and rethrown
        // without a log line.
        LogMessage() << logError << "When setting up dataref " << name_
                     << " the following error occured: " << e.what() << logEnd;
        // A dataref shared here must not outlive the failed handle.
        release();
        throw;
    } catch (...) {
        release();
        throw;
    }
}

DataRefCore::DataRefCore(DataRefCore&& other) noexcept
    : handle_(other.handle_), access_mode_(other.access_mode_), shared_(other.shared_),
      share_bits_(other.share_bits_), name_(std::move(other.name_)) {
    other.handle_ = nullptr;
    other.shared_ = false;
}

DataRefCore& DataRefCore::operator=(DataRefCore&& other) noexcept {
    if (this != &other) {
        // Unshares what this object held before taking over other's state. The self-check keeps a
        // self-move from unsharing its own dataref.
        release();
        handle_ = other.handle_;
        access_mode_ = other.access_mode_;
        shared_ = other.shared_;
        share_bits_ = other.share_bits_;
        name_ = std::move(other.name_);
        other.handle_ = nullptr;
        other.shared_ = false;
    }
    return *this;
}

DataRefCore::~DataRefCore() {
    release();
}

void DataRefCore::release() {
    if (shared_) {
        XPLMUnshareData(name_.c_str(), share_bits_, nullptr, nullptr);
        shared_ = false;
    }
}

void DataRefCore::share(bool notifyEditor) {
    // XPLMShareData answers 0 when data of that name already exists with other type bits.
    if (XPLMShareData(name_.c_str(), share_bits_, nullptr, nullptr) == 0)
        throw IncompatibleTypeException("Could not share data, type mismatch with already existing data");
    shared_ = true;
    if (notifyEditor) {
        // The DataRefEditor plugin, if loaded, is sent the new name; when it is absent nothing is
        // sent and no error follows.
        XPLMPluginID editor = XPLMFindPluginBySignature("xplanesdk.examples.DataRefEditor");
        if (editor != XPLM_NO_PLUGIN_ID)
            XPLMSendMessageToPlugin(editor, 0x01000000, const_cast<char*>(name_.c_str()));
    }
}

void DataRefCore::find() {
    handle_ = XPLMFindDataRef(name_.c_str());
    if (handle_ == nullptr)
        throw NotFoundException(name_ + " not found in X-Plane's available Datarefs.");
}

void DataRefCore::checkType(int checkBits, const char* typeMessage) {
    // Requires exact equality, so a dataref reporting more bits than declared fails too; for
    // example, an int-declared one that reports int and float bits.
    if (XPLMGetDataRefTypes(handle_) != checkBits)
        throw IncompatibleTypeException(typeMessage);
}

void DataRefCore::checkWriteable() {
    if (!XPLMCanWriteDataRef(handle_))
        throw NotWriteableException("Declared to be writeable, but X-Plane says it is read-only.");
}

void DataRefCore::warnOutOfRange(size_t index, size_t length) const {
    LogMessage() << logWarn << "Dataref " << name_ << ": index " << index << " is outside its " << length
                 << " elements" << logEnd;
}

} // namespace Sablek
