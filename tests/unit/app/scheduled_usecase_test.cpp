// The scheduled-test use cases and service over a recording adapter.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "internal/builder/scheduledtest/status_request_builder.h"
#include "internal/flags/scheduledtest/disable_flags.h"
#include "internal/flags/scheduledtest/enable_flags.h"
#include "internal/types/input_errors.h"
#include "internal/usecase/scheduledtest/creator.h"
#include "internal/usecase/scheduledtest/deleter.h"
#include "internal/usecase/scheduledtest/enum_getter.h"
#include "internal/usecase/scheduledtest/getter.h"
#include "internal/usecase/scheduledtest/status_patcher.h"
#include "internal/usecase/scheduledtest/updater.h"
#include "internal/validation/scheduledtest/validator.h"
#include "scheduled_fakes.h"
#include "unit/fixed_clock.h"

namespace ml::usecase::scheduledtest {
namespace {

using testing_support::FakeTestClient;

// Echoes the JSON it is given, so the tests see what reached the output step.
class EchoProcessor : public output::OutputProcessor {
 public:
  // The view is copied into an owned string, so the result does not depend on how long the
  // incoming bytes live.
  Result<std::string> ProcessResponse(std::string_view json) override { return std::string(json); }
};

class UseCaseTest : public ::testing::Test {
 protected:
  // Each call builds a new service, but over the same `client_`. Calls made through several use
  // cases in one test therefore collect in one fake, in order.
  std::shared_ptr<service::scheduledtest::TestService> Service() {
    return service::scheduledtest::NewTestService(client_, std::make_shared<EchoProcessor>(),
                                                  validation::scheduledtest::NewTestValidator());
  }
  // The fatal assertions need a void function and leave this helper alone, so the calling test
  // carries on after a failure here.
  static void ExpectInputError(const Result<std::string>& result, const std::string& issue) {
    ASSERT_FALSE(result.ok());
    const auto* input = result.error().As<types::InputErrors>();
    ASSERT_NE(input, nullptr) << result.error().Message();
    EXPECT_EQ(input->Issues, std::vector<std::string>{issue});
    // Use cases know no command, so the error has none and asks for no usage text. The option
    // checks of the flags set both.
    EXPECT_EQ(input->Command, nullptr);
    EXPECT_FALSE(input->ShowUsage);
  }

  // The test framework creates a new fixture object for each test, so recorded calls and a planted
  // error do not carry over to the next one.
  std::shared_ptr<FakeTestClient> client_ = std::make_shared<FakeTestClient>();
  Context ctx_ = Context::Background();
};

TEST_F(UseCaseTest, GetAndDeleteJoinTheIDsAsTyped) {
  flags::scheduledtest::TestGetFlags get;
  get.TestIDs = std::vector<std::string>{"12", "abc"};
  auto got = NewTestGetter(Service())->ExecuteGet(ctx_, get);
  ASSERT_TRUE(got.ok()) << got.error().Message();
  flags::scheduledtest::TestDeleteFlags del;
  del.TestIDs = std::vector<std::string>{"5"};
  ASSERT_TRUE(NewTestDeleter(Service())->ExecuteDelete(ctx_, del).ok());
  // The IDs go out as one comma-separated text. "abc" is passed on as typed, which leaves it to
  // the service to accept or refuse it.
  EXPECT_EQ(client_->calls, (std::vector<std::string>{"GetTestByIDs 12,abc", "DeleteTest 5"}));
}

TEST_F(UseCaseTest, EmptyIDListsAreRejectedWithoutUsage) {
  flags::scheduledtest::TestGetFlags get;
  // The option check lets an empty list through, so the use case has to catch it. The delete flags
  // below leave the list unset, and that ends in the same kind of issue.
  get.TestIDs = std::vector<std::string>{};
  ExpectInputError(NewTestGetter(Service())->ExecuteGet(ctx_, get),
                   "No IDs provided. Use '--test-ids' to specify which IDs to get");
  flags::scheduledtest::TestDeleteFlags del;
  ExpectInputError(NewTestDeleter(Service())->ExecuteDelete(ctx_, del),
                   "No IDs provided. Use '--test-ids' to specify which IDs to delete");
  EXPECT_TRUE(client_->calls.empty());
}

TEST_F(UseCaseTest, GetEnumsAsksForAllSectionsWhenNoneGiven) {
  // Default flags have no sections, which stands for all 44 of them. When sections are given, as
  // in the second call, exactly those are requested.
  ASSERT_TRUE(NewEnumGetter(Service())->ExecuteGet(ctx_, {}).ok());
  flags::scheduledtest::TestGetEnumsFlags some;
  some.Sections =
      std::vector<api::scheduledtest::EnumerationSection>{api::scheduledtest::EnumerationSection("TestFlag")};
  ASSERT_TRUE(NewEnumGetter(Service())->ExecuteGet(ctx_, some).ok());
  ASSERT_EQ(client_->enumeration_calls.size(), 2u);
  EXPECT_EQ(client_->enumeration_calls[0].size(), 44u);
  EXPECT_EQ(client_->enumeration_calls[1], std::vector<std::string>{"TestFlag"});
}

TEST_F(UseCaseTest, StatusItemsKeepOrderAndStatus) {
  auto patcher = NewTestStatusPatcher(Service(), builder::scheduledtest::NewTestStatusRequestBuilder());
  flags::scheduledtest::TestEnableFlags enable;
  enable.TestIDs = std::vector<types::Int>{3, 4};
  ASSERT_TRUE(patcher->ExecuteStatusEnable(ctx_, enable).ok());
  // A fatal check, because the lines below index into the list and would read past its end if
  // items were missing.
  ASSERT_EQ(client_->status_items.size(), 2u);
  EXPECT_EQ(client_->status_items[0].Id, 3);
  EXPECT_EQ(client_->status_items[1].Id, 4);
  EXPECT_EQ(*client_->status_items[1].Status, builder::scheduledtest::ActiveStatus());

  flags::scheduledtest::TestDisableFlags disable;
  // Present but empty differs from unset for status changes: the empty list goes out as a request
  // without items, whereas the reset further down is an input error. The two items of the enable
  // call are gone afterwards, so the fake shows the latest request and not a running total.
  disable.TestIDs = std::vector<types::Int>{};
  ASSERT_TRUE(patcher->ExecuteStatusDisable(ctx_, disable).ok()) << "an empty list is sent all the same";
  EXPECT_TRUE(client_->status_items.empty());

  disable.TestIDs.reset();
  ExpectInputError(patcher->ExecuteStatusDisable(ctx_, disable), "Test IDs are required for status changes");
  disable.TestIDs = std::vector<types::Int>{9};
  ASSERT_TRUE(patcher->ExecuteStatusDisable(ctx_, disable).ok());
  EXPECT_EQ(client_->status_items[0].Status->Name, "Inactive");
  // The status carries both a name and an ID, and the pair has to match: "Inactive" goes with 1.
  EXPECT_EQ(client_->status_items[0].Status->Id, 1);
}

TEST_F(UseCaseTest, UpdateSendsOneReplace) {
  flags::scheduledtest::TestUpdateFlags f;
  f.TestID = 123;
  f.Path = "/name";
  // The single quotes belong to the option text. They are stripped before sending, so the patch
  // value compared below is the string New.
  f.Value = "'New'";
  ASSERT_TRUE(NewTestUpdater(Service())->ExecuteUpdateTest(ctx_, f).ok());
  EXPECT_EQ(client_->calls, std::vector<std::string>{"UpdateTest 123"});
  ASSERT_EQ(client_->patch.size(), 1u);
  EXPECT_EQ(*client_->patch[0].Op.Get(), "replace");
  EXPECT_EQ(*client_->patch[0].Path.Get(), "/name");
  // `From` must stay unset, as a replace operation has a path and a value but no source.
  EXPECT_FALSE(client_->patch[0].From.IsSet());
  EXPECT_EQ(*client_->patch[0].Value, jsonx::Value::String("New"));
}

TEST_F(UseCaseTest, ServiceErrorsPassThroughUnchanged) {
  // The fake now answers with this error. The whole message is compared below, so a prefix added
  // by the use case or the service would fail the test.
  client_->error = Error::New("404 Not Found");
  flags::scheduledtest::TestGetFlags get;
  get.TestIDs = std::vector<std::string>{"1"};
  auto got = NewTestGetter(Service())->ExecuteGet(ctx_, get);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(), "404 Not Found");
}

// Records the order of the creation steps.
class StepLog {
 public:
  // Both recorders below hold a reference to one log, so their entries land in a single list in
  // the order of the calls. The log has to outlive them; the test declares it before the creator.
  std::vector<std::string> steps;
};

class RecordingEnricher : public enrichment::scheduledtest::TestRequestEnricher {
 public:
  explicit RecordingEnricher(StepLog& log) : log_(log) {}
  // Setting the monitor ID leaves a mark on the request itself, and the recording defaulter looks
  // for that mark to tell whether enrichment has already run.
  Status EnrichRequest(const Context&, api::scheduledtest::TestDefinition* request) override {
    log_.steps.push_back("enrich");
    request->Monitor.Id = 25;  // as if resolved by name
    return Status::Ok();
  }

 private:
  StepLog& log_;
};

class RecordingDefaulter : public defaults::RequestDefaulter {
 public:
  explicit RecordingDefaulter(StepLog& log) : log_(log) {}
  Status ApplyDefaults(std::any request) const override {
    // The cast succeeds only if the `any` holds exactly a non-const TestDefinition pointer; a
    // definition passed by value would throw.
    auto* test = std::any_cast<api::scheduledtest::TestDefinition*>(request);
    // The entry can be added in a const method because `log_` is a reference, and constness does
    // not extend to the object it refers to.
    log_.steps.push_back(test->Monitor.Id ? "defaults after enrichment" : "defaults before enrichment");
    // The real defaults are applied after the entry is logged, so the later steps get a filled-in
    // request. The fixed clock keeps the outcome independent of the time of the run.
    return defaults::NewRequestDefaulter(testing_support::NewFixedClock(timex::TimePoint{}))->ApplyDefaults(test);
  }

 private:
  StepLog& log_;
};

// No path exists here, so the script text "x" cannot be mistaken for a file, and an attempted read
// returns an error instead of text.
class MemoryFilesystem : public io::Filesystem {
 public:
  bool FileExists(const std::string&) const override { return false; }
  Result<std::string> ReadAllText(const std::string&) const override { return Error::New("unused"); }
};

TEST_F(UseCaseTest, CreateEnrichesThenDefaultsThenValidatesThenSends) {
  StepLog steps;
  auto creator =
      NewTestCreator(Service(),
                     builder::scheduledtest::NewTestRequestBuilder(std::make_shared<MemoryFilesystem>(),
                                                                   testing_support::NewFixedClock(timex::TimePoint{})),
                     std::make_shared<RecordingEnricher>(steps), std::make_shared<RecordingDefaulter>(steps));
  flags::scheduledtest::TestCreateFlags f;
  f.TestType = enums::TestType(enums::TestType::kAPI);
  f.TestName = "N";
  f.DivisionID = 1;
  f.ProductID = 2;
  f.TestScript = "x";
  ASSERT_TRUE(creator->ExecuteCreate(ctx_, f).ok());
  EXPECT_EQ(steps.steps, (std::vector<std::string>{"enrich", "defaults after enrichment"}));
  ASSERT_TRUE(client_->created.has_value());
  // The ID came from the enricher and not from the options, so finding it in the sent request
  // shows that the defaults did not overwrite it.
  EXPECT_EQ(client_->created->Monitor.Id, 25);
  // No option named a script type. It was filled in on the way, and 2 is the Javascript type that
  // the validator accepts for API tests.
  EXPECT_EQ(client_->created->TestRequestData->TransactionScriptType->Id, 2);

  // The recording enricher sets monitor 25 whatever the test type, so this second request fails on
  // the monitor.
  f.TestType = enums::TestType(enums::TestType::kPlaywright);  // Playwright on the API monitor: rejected
  // The first creation has already been recorded and must be cleared, or the check for an empty
  // call list below could not hold.
  client_->calls.clear();
  auto rejected = creator->ExecuteCreate(ctx_, f);
  ASSERT_FALSE(rejected.ok());
  EXPECT_NE(rejected.error().As<types::InputErrors>(), nullptr);
  EXPECT_TRUE(client_->calls.empty()) << "nothing is sent when validation fails";
}

}  // namespace
}  // namespace ml::usecase::scheduledtest
