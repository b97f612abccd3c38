/*
 * Checks how errors and memory requests pass through the framework's lowest layer. An exception
 * carries a context, a message and a code; YEntryGuard runs a function, stops whatever it throws
 * and returns a neutral value, and hands some failures to a reporter. The reporter and the
 * module's allocator table are global, so two fixtures swap in recording versions before a test
 * and put the old ones back afterwards.
 */
#include "framework/core/YException.h"

#include "framework/core/YObject.h"
#include "framework/core/YTranslate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Cuts each unit down to one char, which is exact for the plain ASCII texts compared here and lets
// failures print readably.
std::string Narrow(const YString& s)
{
    std::string text;
    for (int32_t i = 0; i < s.Length(); ++i)
        text += static_cast<char>(s.UnitAt(i));
    return text;
}

// Global because RecordReport is a plain function with no object to write to. It outlives each
// test, so the fixture has to clear it.
std::vector<std::string> Reports;

void RecordReport(const YString& report)
{
    Reports.push_back(Narrow(report));
}

// Installs a recording reporter for one test.
class EntryGuardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reports.clear();
        // Installing a reporter returns the one it replaces, which TearDown needs to restore the
        // earlier state.
        mPrevious = YSetExceptionReporter(RecordReport);
    }
    void TearDown() override { YSetExceptionReporter(mPrevious); }

private:
    YExceptionReporter mPrevious = nullptr;
};

// Counts the calls of the table's entries while forwarding to the defaults.
struct CountingTable
{
    // Static, as the table holds plain functions without an object. The counts carry over between
    // tests unless SetUp resets them.
    static inline int allocations = 0;
    static inline int frees = 0;
    static void* Allocate(size_t size)
    {
        ++allocations;
        // Calls the default function directly. Going through the table's entry would lead straight
        // back here and never end.
        return YDefaultAllocate(size);
    }
    static void Free(void* block)
    {
        ++frees;
        YDefaultFree(block);
    }
};

class AllocatorTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSaved = YModuleAllocator;
        CountingTable::allocations = 0;
        CountingTable::frees = 0;
        // Replaces two entries and leaves Reallocate as it was, so the counters show when the
        // default Reallocate goes through the table.
        YModuleAllocator.Allocate = CountingTable::Allocate;
        YModuleAllocator.Free = CountingTable::Free;
    }
    void TearDown() override { YModuleAllocator = mSaved; }

private:
    YModuleAllocatorTable mSaved{};
};

} // namespace

TEST(YExceptionTest, CarriesContextMessageAndCode)
{
    try {
        try {
            throw YException(YString(), "Invalid seek origin.", YException::InvalidArgument);
        } catch (const YException& e) {
            // The caught exception is destroyed when this handler is left, so the outer checks
            // hold only if the copy keeps the texts alive on its own.
            YException copy(e);
            throw copy;
        }
    } catch (const YException& e) {
        EXPECT_TRUE(e.Context().IsEmpty());
        EXPECT_EQ(Narrow(e.Message()), "Invalid seek origin.");
        EXPECT_EQ(e.Code(), 2u);
    }
    YException withContext("ctx", "msg", YException::OpenError);
    // Starts with empty texts and code 0, so the values checked below can come only from the
    // assignment.
    YException assigned(YString(), YString(), 0);
    assigned = withContext;
    EXPECT_EQ(Narrow(assigned.Context()), "ctx");
    EXPECT_EQ(Narrow(assigned.Message()), "msg");
    EXPECT_EQ(assigned.Code(), 257u);
}

// Compares each code with a written number so that renumbering one fails here. The codes form
// groups that start at multiples of 256: OpenError, for instance, is 256 + 1 = 257.
TEST(YExceptionTest, CodeTable)
{
    EXPECT_EQ(YException::General, 0u);
    EXPECT_EQ(YException::NotImplemented, 1u);
    EXPECT_EQ(YException::InvalidArgument, 2u);
    EXPECT_EQ(YException::DataError, 256u);
    EXPECT_EQ(YException::OpenError, 257u);
    EXPECT_EQ(YException::NotInitialized, 258u);
    EXPECT_EQ(YException::NetworkError, 512u);
    EXPECT_EQ(YException::ProtocolError, 513u);
    EXPECT_EQ(YException::GraphicsError, 768u);
}

TEST(YExceptionTest, RaiseHelpersLeaveTheContextEmpty)
{
    try {
        YThrow("Could not read required data from stream.", YException::DataError);
    } catch (const YException& e) {
        EXPECT_TRUE(e.Context().IsEmpty());
        EXPECT_EQ(Narrow(e.Message()), "Could not read required data from stream.");
        EXPECT_EQ(e.Code(), 256u);
    }
    try {
        // Called without a code, and the exception then carries 0, the value of General.
        YThrowUntranslated("Could not acquire mutex.");
    } catch (const YException& e) {
        EXPECT_TRUE(e.Context().IsEmpty());
        EXPECT_EQ(Narrow(e.Message()), "Could not acquire mutex.");
        EXPECT_EQ(e.Code(), 0u);
    }
}

TEST(YExceptionTest, TranslationWithoutDictionaryKeepsTheText)
{
    YString text("Out of memory.");
    YString translated = YTranslate(text, YString());
    EXPECT_EQ(Narrow(translated), "Out of memory.");
    EXPECT_EQ(Narrow(YTranslate(YString::YStringCopy8Bit("owned"), "ctx")), "owned");
}

TEST(YExceptionTest, ObjectsAreDestroyedThroughTheRoot)
{
    // Static because a local class can't use the automatic variables of its enclosing function.
    static int destroyed = 0;
    struct Derived : YObject
    {
        ~Derived() override { ++destroyed; }
    };
    YObject* object = new Derived;
    // Deleting through the base pointer reaches the derived destructor only because the destructor
    // of YObject is virtual.
    delete object;
    EXPECT_EQ(destroyed, 1);
}

TEST_F(EntryGuardTest, ResultPassesThrough)
{
    EXPECT_EQ(YEntryGuard("Entry", -1, [] { return 42; }), 42);
    EXPECT_TRUE(Reports.empty());
}

TEST_F(EntryGuardTest, FrameworkExceptionGivesNeutralValueWithoutReport)
{
    // The lambda states its return type because its body has no return statement; it would
    // otherwise count as void and not fit the guard with a neutral value.
    int result = YEntryGuard("Entry", -1, []() -> int { YThrow("Invalid filter type.", YException::InvalidArgument); });
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(Reports.empty());
}

TEST_F(EntryGuardTest, OtherExceptionsAreReportedUnderTheEntryName)
{
    EXPECT_EQ(YEntryGuard("YLibraryDLLInitialize", false, []() -> bool { throw std::runtime_error("boom"); }), false);
    // Throws an int, which has no common base with the standard exceptions, so the guard must
    // catch every type. The neutral nullptr is converted to the function's own result type.
    int* pointer = YEntryGuard("YThreadProc", nullptr, []() -> int* { throw 17; });
    EXPECT_EQ(pointer, nullptr);
    // For functions without a result the guard takes no neutral value and simply returns after a
    // failure.
    YEntryGuard("YModule::Initialize", [] { throw std::bad_alloc(); });
    YEntryGuard("YModule::GetDataPath", [] { YThrow("Could not create path."); });
    int ran = 0;
    YEntryGuard("Quiet", [&ran] { ++ran; });
    EXPECT_EQ(ran, 1);
    // Four functions threw but three reports exist, in call order: the framework's own exception
    // from GetDataPath is swallowed silently, as in the test before.
    EXPECT_EQ(Reports, (std::vector<std::string>{"SYSTEM EXCEPTION! YLibraryDLLInitialize",
                                                 "SYSTEM EXCEPTION! YThreadProc",
                                                 "SYSTEM EXCEPTION! YModule::Initialize"}));
}

TEST_F(EntryGuardTest, ReportsAreDroppedWithoutReporter)
{
    // Without a reporter the guard still has to stop the exception and return the neutral value.
    // TearDown restores the earlier reporter as usual.
    YSetExceptionReporter(nullptr);
    EXPECT_EQ(YEntryGuard("Entry", 0, []() -> int { throw std::logic_error("x"); }), 0);
    EXPECT_TRUE(Reports.empty());
}

TEST(YModuleAllocatorTableTest, DefaultEntries)
{
    // Runs without the fixture, because the checks on the global table below expect its default
    // entries and would fail with the counting ones installed.
    YModuleAllocatorTable defaults = YDefaultAllocatorTable();
    EXPECT_EQ(defaults.Allocate, &YDefaultAllocate);
    EXPECT_EQ(defaults.Free, &YDefaultFree);
    EXPECT_EQ(defaults.Reallocate, &YDefaultReallocate);
    EXPECT_EQ(defaults.FirstHook, &YDefaultHook);
    EXPECT_EQ(defaults.SecondHook, &YDefaultHook);
    EXPECT_EQ(YModuleAllocator.Allocate, &YDefaultAllocate);
    EXPECT_EQ(YModuleAllocator.Reallocate, &YDefaultReallocate);
    defaults.FirstHook();
    defaults.SecondHook();
}

TEST(YModuleAllocatorTableTest, FreeOfNullThrows)
{
    try {
        YDefaultFree(nullptr);
        // Reached only when the call above returns normally, so a silent release of null fails the
        // test.
        ADD_FAILURE() << "no exception";
    } catch (const YException& e) {
        EXPECT_EQ(Narrow(e.Message()), "NULL cannot be released.");
        EXPECT_EQ(e.Code(), 0u);
        EXPECT_TRUE(e.Context().IsEmpty());
    }
}

TEST_F(AllocatorTableTest, ReallocateNullToZeroFreesNothing)
{
    // A null block with size 0 must not be passed on to Free, since the default Free throws on
    // null.
    EXPECT_EQ(YDefaultReallocate(nullptr, 0), nullptr);
    EXPECT_EQ(CountingTable::frees, 0);
    EXPECT_EQ(CountingTable::allocations, 0);
}

TEST_F(AllocatorTableTest, ReallocateToZeroFreesThroughTheCurrentTable)
{
    void* block = YModuleAllocator.Allocate(32);
    ASSERT_NE(block, nullptr);
    // The default Reallocate frees through the table's current entry and not by calling the
    // default Free itself, so the counter rises to 1.
    EXPECT_EQ(YModuleAllocator.Reallocate(block, 0), nullptr);
    EXPECT_EQ(CountingTable::frees, 1);
}

TEST_F(AllocatorTableTest, ReallocateOfNullAllocatesThroughTheCurrentTable)
{
    // Null as the old block makes this a plain allocation, taken from the table's Allocate entry.
    void* block = YDefaultReallocate(nullptr, 8);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(CountingTable::allocations, 1);
    // Eight bytes are the seven digits plus the terminating zero, which the string comparison
    // below relies on.
    std::memcpy(block, "1234567", 8);
    // Growing an existing block keeps its content and doesn't go through Allocate, so that count
    // stays at 1. The old pointer must not be used after this call.
    void* grown = YDefaultReallocate(block, 4096);
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(static_cast<const char*>(grown), "1234567");
    EXPECT_EQ(CountingTable::allocations, 1);
    YModuleAllocator.Free(grown);
    EXPECT_EQ(CountingTable::frees, 1);
}
