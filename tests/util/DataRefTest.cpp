#include "util/DataRef.h"
#include "tests/kit/SimTest.h"
#include "util/PublishedDataRef.h"

#include <functional>
#include <stdexcept>

using namespace Sablek;
using testkit::CaptureStreams;

namespace {

// Registers, after the base setup, the simulator datarefs the tests look up: a writable and a
// read-only int, a float, two with combined types, a double-only one, an 8-float array, a 4-int
// array and 8 bytes of data. Names under orlavex/ or Orlavex/ are absent here, so those tests
// create them by sharing or publishing.
class DataRefTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        standin::addDataRef("test/int", xplmType_Int, true);
        standin::addDataRef("test/int_ro", xplmType_Int, false);
        standin::addDataRef("test/float", xplmType_Float, true);
        standin::addDataRef("test/int_or_float", xplmType_Int | xplmType_Float, true);
        standin::addDataRef("test/float_double", xplmType_Float | xplmType_Double, true);
        standin::addDataRef("test/double_only", xplmType_Double, true);
        standin::addDataRef("test/floats", xplmType_FloatArray, true, 8);
        standin::addDataRef("test/ints", xplmType_IntArray, true, 4);
        standin::addDataRef("test/text", xplmType_Data, true, 8);
    }
};

// Each construction failure arrives as its own class with its message, after one ERROR line.
struct FailureCase {
    const char* what;
    // Builds the handle inside a lambda, so the throw happens within the loop's try and the handle
    // never outlives the call.
    std::function<void()> construct;
    // Used to rebuild the expected stderr line around message.
    const char* name;
    const char* message;
    // Checks the dynamic class, because the catch takes every failure by its LookupException base.
    std::function<bool(const LookupException&)> isExpectedClass;
};

TEST_F(DataRefTest, ConstructionFailuresKeepTheirClassAndAreLogged) {
    auto notFound = [](const LookupException& e) {
        return dynamic_cast<const NotFoundException*>(&e) != nullptr;
    };
    auto badType = [](const LookupException& e) {
        return dynamic_cast<const IncompatibleTypeException*>(&e) != nullptr;
    };
    auto readOnly = [](const LookupException& e) {
        return dynamic_cast<const NotWriteableException*>(&e) != nullptr;
    };
    // Int and float are each refused on the combined int|float type, and double is refused on a
    // double-only dataref, while a later test accepts double on float|double. A read-only dataref
    // fails only when ReadWrite is asked for.
    const FailureCase cases[] = {
        {"missing", [] { DataRef<int> d("sim/a/b"); }, "sim/a/b",
         "sim/a/b not found in X-Plane's available Datarefs.", notFound},
        {"int on int|float", [] { DataRef<int> d("test/int_or_float"); }, "test/int_or_float",
         "Declared to be int, but isn't.", badType},
        {"float on int|float", [] { DataRef<float> d("test/int_or_float"); }, "test/int_or_float",
         "Declared to be float, but isn't.", badType},
        {"double on double only", [] { DataRef<double> d("test/double_only"); }, "test/double_only",
         "Declared to be double, but isn't.", badType},
        {"float array on ints", [] { DataRef<std::vector<float>> d("test/ints"); }, "test/ints",
         "Declared to be a float array, but isn't.", badType},
        {"int array on floats", [] { DataRef<std::vector<int>> d("test/floats"); }, "test/floats",
         "Declared to be a int array, but isn't.", badType},
        {"text on int", [] { DataRef<std::string> d("test/int"); }, "test/int",
         "Declared to be a byte array, but isn't.", badType},
        {"write on read-only", [] { DataRef<int> d("test/int_ro", DataRef<int>::ReadWrite); }, "test/int_ro",
         "Declared to be writeable, but X-Plane says it is read-only.", readOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture per case, so each case is checked for exactly one ERROR line and an
        // empty stdout.
        CaptureStreams capture;
        bool thrown = false;
        try {
            c.construct();
        } catch (const LookupException& e) {
            thrown = true;
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_TRUE(c.isExpectedClass(e));
        }
        // Catches a construction that quietly succeeds, which would otherwise pass because the
        // checks inside the catch never run.
        EXPECT_TRUE(thrown);
        EXPECT_EQ(capture.err(), std::string("[ERROR] When setting up dataref ") + c.name +
                                     " the following error occured: " + c.message + "\n");
        EXPECT_EQ(capture.out(), "");
    }
}

TEST_F(DataRefTest, ReadOnlyHandleOnReadOnlyDatarefIsAccepted) {
    standin::setInt("test/int_ro", 4);
    DataRef<int> handle("test/int_ro");
    EXPECT_EQ(handle.get(), 4);
    // Writing through a read-only handle is skipped, not an error.
    EXPECT_EQ(&handle.set(5), &handle);
    EXPECT_EQ(standin::getInt("test/int_ro"), 4);
    // Built before the value is set, so get returns the value present at the call, not at
    // construction.
    DataRef<double> both("test/float_double");
    standin::setDouble("test/float_double", 2.5);
    EXPECT_DOUBLE_EQ(both.get(), 2.5);
}

TEST_F(DataRefTest, ShareUnshareLifeCycle) {
    {
        // The third argument asks for sharing; the name is not registered, so this handle shares
        // it and becomes the only sharer.
        DataRef<int> first("orlavex/test/shared", DataRef<int>::ReadWrite, true);
        EXPECT_TRUE(first.isShared());
        EXPECT_EQ(standin::sharerCount("orlavex/test/shared"), 1);
        first.set(7);
        {
            // Exists now: the second handle finds it and shares nothing.
            DataRef<int> second("orlavex/test/shared", DataRef<int>::ReadWrite, true);
            EXPECT_FALSE(second.isShared());
            EXPECT_EQ(second.get(), 7);
        }
        // The second handle's end left the dataref in place, since that handle never shared it.
        EXPECT_TRUE(standin::hasDataRef("orlavex/test/shared"));
        // Moving hands the unshare duty over exactly once.
        DataRef<int> moved(std::move(first));
        EXPECT_TRUE(moved.isShared());
        // Still 1: the move transfers the share rather than sharing again.
        EXPECT_EQ(standin::sharerCount("orlavex/test/shared"), 1);
    }
    // The dataref is removed once both first and moved are gone, and only one unshare took place.
    EXPECT_FALSE(standin::hasDataRef("orlavex/test/shared"));

    // An existing simulator dataref is neither shared nor unshared.
    { DataRef<int> existing("test/int", DataRef<int>::ReadWrite, true); }
    EXPECT_TRUE(standin::hasDataRef("test/int"));
}

TEST_F(DataRefTest, SharingATypeConflictFailsAndLeavesNothingShared) {
    standin::addDataRef("orlavex/test/other", xplmType_Float, true);
    // Another plugin shares an int; our float share of the same name is refused.
    ASSERT_EQ(XPLMShareData("orlavex/test/conflict", xplmType_Int, nullptr, nullptr), 1);
    EXPECT_EQ(XPLMShareData("orlavex/test/conflict", xplmType_Float, nullptr, nullptr), 0);
    CaptureStreams capture;
    // Shared by us, then the type check fails: the share is undone.
    EXPECT_THROW(DataRef<double>("orlavex/test/mine", DataRef<double>::ReadWrite, true),
                 IncompatibleTypeException);
    // The share the handle made is undone before the exception leaves the constructor, and the
    // error is still logged.
    EXPECT_FALSE(standin::hasDataRef("orlavex/test/mine"));
    EXPECT_NE(capture.err().find("Declared to be double, but isn't."), std::string::npos);
}

TEST_F(DataRefTest, NotifiesTheEditorPluginOfNewDatarefs) {
    int editor = standin::addFakePlugin("xplanesdk.examples.DataRefEditor");
    // The fourth argument asks for the notice. With one fake editor plugin registered, exactly one
    // message goes to it, carrying the new name as its text.
    DataRef<float> shared("orlavex/test/visible", DataRef<float>::ReadWrite, true, true);
    auto messages = standin::sentMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].to, editor);
    EXPECT_EQ(messages[0].message, 0x01000000);
    EXPECT_EQ(messages[0].parameterText, "orlavex/test/visible");
}

TEST_F(DataRefTest, TextWritesTheTerminatingNulAndReadsEveryByte) {
    DataRef<std::string> text("test/text", DataRef<std::string>::ReadWrite);
    // Writes four bytes, ABC and its NUL; bytes 4 to 7 are not checked.
    text.set("ABC");
    std::string stored = standin::getBytes("test/text");
    ASSERT_EQ(stored.size(), 8u);
    EXPECT_EQ(stored.substr(0, 4), std::string("ABC\0", 4));
    // get returns all 8 bytes of the dataref rather than stopping at the NUL, which sits at index
    // 3.
    std::string read = text.get();
    EXPECT_EQ(read.size(), 8u);
    EXPECT_EQ(read.find('\0'), 3u);

    // A shared text dataref takes the whole text with its NUL.
    DataRef<std::string> path("orlavex/test/path", DataRef<std::string>::ReadWrite, true);
    // Five characters plus the NUL give the 6 bytes read back.
    path.set("/x/y/");
    EXPECT_EQ(path.get(), std::string("/x/y/\0", 6));
}

TEST_F(DataRefTest, ArraysReadTheirWholeLengthAndGuardTheirBounds) {
    standin::setFloatArray("test/floats", {0, 1, 2, 3, 4, 5, 6, 7});
    DataRef<std::vector<float>> floats("test/floats", DataRef<std::vector<float>>::ReadWrite);
    EXPECT_EQ(floats.get().size(), 8u);
    EXPECT_FLOAT_EQ(floats.at(7), 7.0f);
    {
        CaptureStreams capture;
        // Index 8 is one past the last of 8 elements: it returns 0 and writes a WARN line to
        // stdout instead of throwing.
        EXPECT_FLOAT_EQ(floats.at(8), 0.0f);
        EXPECT_EQ(capture.out().rfind("[WARN] ", 0), 0u);
    }
    // A shorter vector writes only its own length from index 0, so elements 2 to 7 keep the values
    // 2 through 7.
    floats.set({9, 8});
    EXPECT_EQ(standin::getFloatArray("test/floats"), (std::vector<float>{9, 8, 2, 3, 4, 5, 6, 7}));

    standin::setIntArray("test/ints", {4, 3, 2, 1});
    DataRef<std::vector<int>> ints("test/ints");
    EXPECT_EQ(ints.get(), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(ints.at(3), 1);
}

TEST_F(DataRefTest, ChangeDetectionAgainstTheOwnersReferenceValue) {
    DataRef<float> f("test/float");
    // last_value_ is the reference the owner keeps; changed compares the simulator's current value
    // with it.
    f.last_value_ = 1.0f;
    // Near 1.0, floats are 1.1920929e-7 apart. One step above 1.0 counts as unchanged, while 1.0f
    // + 2.5e-7f rounds to two steps and counts as changed.
    const struct {
        float current;
        bool changed;
    } floatCases[] = {{1.0f, false},
                      {1.0001f, true},
                      {1.0f + 1.1920929e-7f, false},
                      {1.0f + 2.5e-7f, true},
                      {0.9999f, true}};
    for (const auto& c : floatCases) {
        standin::setFloat("test/float", c.current);
        EXPECT_EQ(f.changed(), c.changed) << c.current;
        EXPECT_EQ(f.last_value_, 1.0f); // never moved by the handle
    }

    DataRef<int> i("test/int");
    standin::setInt("test/int", 3);
    EXPECT_TRUE(i.changed());
    EXPECT_TRUE(i.changed()); // keeps reporting until the owner acts
    // Once the owner records 3 as its reference, the same value no longer counts as changed.
    i.last_value_ = 3;
    EXPECT_FALSE(i.changed());
}

TEST_F(DataRefTest, PublishedDatarefRoundTripsThroughTheSimulator) {
    XPLMDataRef handle = nullptr;
    {
        // Construction registers the name with the simulator as an accessor-backed dataref over
        // grid's own value_.
        PublishedDataRef grid("Orlavex/fms/grid_hdg");
        float seen = -1;
        // Receives a pointer to the new value after an outside write.
        grid.on_change_ = [&seen](float* value) { seen = *value; };
        grid.value_ = 3.5f;
        EXPECT_TRUE(standin::isAccessor("Orlavex/fms/grid_hdg"));
        // A direct write to value_ is what the simulator's reads return.
        EXPECT_FLOAT_EQ(standin::getFloat("Orlavex/fms/grid_hdg"), 3.5f);
        // Another plugin writes; everybody reads the new value.
        handle = XPLMFindDataRef("Orlavex/fms/grid_hdg");
        XPLMSetDataf(handle, 12.5f);
        // The outside write lands in value_ and then reaches on_change_, so both hold 12.5.
        EXPECT_FLOAT_EQ(grid.value_, 12.5f);
        EXPECT_FLOAT_EQ(seen, 12.5f);
        EXPECT_FLOAT_EQ(XPLMGetDataf(handle), 12.5f);
        // A second registration of the same name is refused.
        EXPECT_THROW(PublishedDataRef again("Orlavex/fms/grid_hdg"), DataRefNotPublishedException);
    }
    // Unregistered: nobody can find it and the old handle reads nothing from the dead object.
    EXPECT_FALSE(standin::hasDataRef("Orlavex/fms/grid_hdg"));
    // The handle found earlier now reads 0, not the last value of 12.5.
    EXPECT_FLOAT_EQ(XPLMGetDataf(handle), 0.0f);
}

TEST_F(DataRefTest, AFailingChangeFunctionIsLoggedAndStopsThere) {
    PublishedDataRef grid("Orlavex/fms/grid_hdg");
    XPLMDataRef handle = XPLMFindDataRef("Orlavex/fms/grid_hdg");
    struct Case {
        const char* what;
        std::function<void()> fail;
        const char* logged;
    } cases[] = {
        {"standard exception", [] { throw std::runtime_error("no route"); },
         "[ERROR] Dataref Orlavex/fms/grid_hdg: its change could not be handled: no route\n"},
        {"anything else", [] { throw 7; },
         "[ERROR] Dataref Orlavex/fms/grid_hdg: its change could not be handled\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Captures c by reference, which stays valid because c lives in cases for the whole loop.
        grid.on_change_ = [&c](float*) { c.fail(); };
        CaptureStreams capture;
        // The exception from on_change_ is caught inside the write, so nothing reaches the caller,
        // and value_ already holds 7.5.
        EXPECT_NO_THROW(XPLMSetDataf(handle, 7.5f));
        EXPECT_FLOAT_EQ(grid.value_, 7.5f);
        // A std::exception adds its what() text after a colon; any other thrown value logs the
        // line without it.
        EXPECT_EQ(capture.err(), c.logged);
    }
}

} // namespace
