// DataRef<T>: the handle through which the plugin reads and writes one simulator dataref.
// Construction proves that the dataref exists, has exactly the declared type and, when the
// owner wants to write, is writable; failures are LookupExceptions, logged before they leave.
#pragma once

#include "LookupException.h"
#include "simapi/DataAccess.h"

#include <cmath>
#include <string>
#include <vector>

namespace Sablek {

// Type bits and messages of each kind.
template <typename T> struct DataRefTraits;
// checkBits must equal the dataref's reported type bits exactly; shareBits is the type used when
// this plugin shares the dataref itself.
template <> struct DataRefTraits<int> {
    static constexpr int checkBits = xplmType_Int, shareBits = xplmType_Int;
    static constexpr const char* message = "Declared to be int, but isn't.";
};
template <> struct DataRefTraits<float> {
    static constexpr int checkBits = xplmType_Float, shareBits = xplmType_Float;
    static constexpr const char* message = "Declared to be float, but isn't.";
};
template <> struct DataRefTraits<double> {
    // A double is accepted only when the dataref reports both the float and the double bit.
    static constexpr int checkBits = xplmType_Float | xplmType_Double, shareBits = xplmType_Double;
    static constexpr const char* message = "Declared to be double, but isn't.";
};
template <> struct DataRefTraits<std::vector<float>> {
    static constexpr int checkBits = xplmType_FloatArray, shareBits = xplmType_FloatArray;
    static constexpr const char* message = "Declared to be a float array, but isn't.";
};
template <> struct DataRefTraits<std::vector<int>> {
    static constexpr int checkBits = xplmType_IntArray, shareBits = xplmType_IntArray;
    static constexpr const char* message = "Declared to be a int array, but isn't.";
};
template <> struct DataRefTraits<std::string> {
    static constexpr int checkBits = xplmType_Data, shareBits = xplmType_Data;
    static constexpr const char* message = "Declared to be a byte array, but isn't.";
};

// What every kind shares: look-up, checks, sharing and unsharing.
class DataRefCore {
public:
    // The values act as bits: ReadWrite is ReadOnly | WriteOnly, and writable() is true for both
    // modes that include WriteOnly.
    enum AccessMode { ReadOnly = 1, WriteOnly = 2, ReadWrite = 3 };

    const std::string& name() const { return name_; }
    AccessMode accessMode() const { return access_mode_; }
    bool isShared() const { return shared_; }
    XPLMDataRef handle() const { return handle_; }

protected:
    DataRefCore(const std::string& name, AccessMode mode, bool shareIfMissing, bool notifyEditor,
                int checkBits, int shareBits, const char* typeMessage);
    DataRefCore(DataRefCore&& other) noexcept;
    DataRefCore& operator=(DataRefCore&& other) noexcept;
    ~DataRefCore();
    DataRefCore(const DataRefCore&) = delete;
    DataRefCore& operator=(const DataRefCore&) = delete;

    // A set on a ReadOnly handle skips the simulator call and returns silently.
    bool writable() const { return access_mode_ != ReadOnly; }
    void warnOutOfRange(size_t index, size_t length) const;

    // Null until find succeeds. A moved-from object keeps null and shared_ false, so its
    // destructor unshares nothing.
    XPLMDataRef handle_ = nullptr;
    AccessMode access_mode_;
    bool shared_ = false;
    // Kept so that release unshares with the same type bits that share used.
    int share_bits_;
    std::string name_;

private:
    void share(bool notifyEditor);
    void find();
    void checkType(int checkBits, const char* typeMessage);
    void checkWriteable();
    void release();
};

template <typename T> class DataRef;

// int, float and double.
template <typename T> class ScalarDataRef : public DataRefCore {
public:
    // Defaults give a read-only handle that neither shares a missing dataref nor notifies the
    // editor.
    ScalarDataRef(const std::string& name, AccessMode mode = ReadOnly, bool shareIfMissing = false,
                  bool notifyEditor = false)
        : DataRefCore(name, mode, shareIfMissing, notifyEditor, DataRefTraits<T>::checkBits,
                      DataRefTraits<T>::shareBits, DataRefTraits<T>::message) {}
    ScalarDataRef(ScalarDataRef&&) noexcept = default;
    ScalarDataRef& operator=(ScalarDataRef&&) noexcept = default;

    // The reference value for change detection; the owner assigns it, no operation changes it.
    T last_value_ = 0;
};

// changed compares a fresh read with last_value_ and leaves last_value_ as it is; the owner
// updates it.
template <> class DataRef<int> : public ScalarDataRef<int> {
public:
    using ScalarDataRef<int>::ScalarDataRef;
    int get() const { return XPLMGetDatai(handle_); }
    // Returns *this so that calls can be chained, whether or not the write happened.
    DataRef& set(int value) {
        if (writable())
            XPLMSetDatai(handle_, value);
        return *this;
    }
    bool changed() const { return get() != last_value_; }
};

template <> class DataRef<float> : public ScalarDataRef<float> {
public:
    using ScalarDataRef<float>::ScalarDataRef;
    float get() const { return XPLMGetDataf(handle_); }
    DataRef& set(float value) {
        if (writable())
            XPLMSetDataf(handle_, value);
        return *this;
    }
    // Single-precision difference above 2^-23.
    bool changed() const { return std::fabs(last_value_ - get()) > 1.1920929e-7f; }
};

// A double handle has only get; unlike int and float it defines no set or changed.
template <> class DataRef<double> : public ScalarDataRef<double> {
public:
    using ScalarDataRef<double>::ScalarDataRef;
    double get() const { return XPLMGetDatad(handle_); }
};

template <typename Element> class ArrayDataRef : public DataRefCore {
public:
    using Value = std::vector<Element>;
    ArrayDataRef(const std::string& name, AccessMode mode = ReadOnly, bool shareIfMissing = false,
                 bool notifyEditor = false)
        : DataRefCore(name, mode, shareIfMissing, notifyEditor, DataRefTraits<Value>::checkBits,
                      DataRefTraits<Value>::shareBits, DataRefTraits<Value>::message) {}
    ArrayDataRef(ArrayDataRef&&) noexcept = default;
    ArrayDataRef& operator=(ArrayDataRef&&) noexcept = default;

    // Each call reads the whole array from the simulator into buffer_ and returns a copy of it.
    Value get() const {
        fill();
        return buffer_;
    }
    // An index outside the array reads 0 and logs one warning rather than reading out of bounds.
    Element at(size_t index) const {
        fill();
        if (index >= buffer_.size()) {
            warnOutOfRange(index, buffer_.size());
            return Element(0);
        }
        return buffer_[index];
    }

    // The owner's reference copy; no member here reads or writes it.
    Value last_value_;

protected:
    void fill() const;
    // mutable so that get and at, both const, can refill the one buffer on each read.
    mutable Value buffer_;
};

template <> inline void ArrayDataRef<float>::fill() const {
    // A call with a null buffer answers the array's length. A negative answer is treated as empty,
    // so no second call is made.
    int count = XPLMGetDatavf(handle_, nullptr, 0, 0);
    buffer_.resize(static_cast<size_t>(count > 0 ? count : 0));
    if (!buffer_.empty())
        XPLMGetDatavf(handle_, buffer_.data(), 0, static_cast<int>(buffer_.size()));
}

template <> inline void ArrayDataRef<int>::fill() const {
    int count = XPLMGetDatavi(handle_, nullptr, 0, 0);
    buffer_.resize(static_cast<size_t>(count > 0 ? count : 0));
    if (!buffer_.empty())
        XPLMGetDatavi(handle_, buffer_.data(), 0, static_cast<int>(buffer_.size()));
}

template <> class DataRef<std::vector<float>> : public ArrayDataRef<float> {
public:
    using ArrayDataRef<float>::ArrayDataRef;
    // An empty vector writes nothing. Otherwise values.size() elements are written starting at
    // index 0.
    DataRef& set(const std::vector<float>& values) {
        if (writable() && !values.empty())
            XPLMSetDatavf(handle_, const_cast<float*>(values.data()), 0, static_cast<int>(values.size()));
        return *this;
    }
};

// An int array handle can only read; it defines no set.
template <> class DataRef<std::vector<int>> : public ArrayDataRef<int> {
public:
    using ArrayDataRef<int>::ArrayDataRef;
};

template <> class DataRef<std::string> : public DataRefCore {
public:
    DataRef(const std::string& name, AccessMode mode = ReadOnly, bool shareIfMissing = false,
            bool notifyEditor = false)
        : DataRefCore(name, mode, shareIfMissing, notifyEditor, DataRefTraits<std::string>::checkBits,
                      DataRefTraits<std::string>::shareBits, DataRefTraits<std::string>::message) {}
    DataRef(DataRef&&) noexcept = default;
    DataRef& operator=(DataRef&&) noexcept = default;

    // Exactly as many bytes as the dataref holds, NULs included.
    std::string get() const {
        // Same two-step read as the arrays: the length first, then the bytes, skipping the second
        // call when the length is 0 or less.
        int count = XPLMGetDatab(handle_, nullptr, 0, 0);
        buffer_.resize(static_cast<size_t>(count > 0 ? count : 0));
        if (!buffer_.empty())
            XPLMGetDatab(handle_, buffer_.data(), 0, static_cast<int>(buffer_.size()));
        return std::string(buffer_.begin(), buffer_.end());
    }
    // Writes the text and its terminating NUL.
    DataRef& set(const std::string& text) {
        // Example: "ABC" writes 4 bytes, 'A', 'B', 'C' and 0, starting at byte 0.
        if (writable())
            XPLMSetDatab(handle_, const_cast<char*>(text.c_str()), 0, static_cast<int>(text.size()) + 1);
        return *this;
    }

    std::string last_value_;

private:
    mutable std::vector<char> buffer_;
};

} // namespace Sablek
