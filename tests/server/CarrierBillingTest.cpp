// The local server's carrier billing answers: orders and verifications it accepts or refuses.
#include <gtest/gtest.h>

#include "Payments.h"

namespace {

// An accepted reply is "1", a bar and the order number. With "unicom" the number passed in is
// kept; with "cmcc" and an empty one it is built from the carrier name and the last argument, so 3
// gives "cmcc3".
TEST(CarrierBilling, OrdersAreAcceptedWithTheirNumber) {
    EXPECT_EQ(bullserver::carrierOrderReply("unicom", "7001123456", 3), "1|7001123456");
    EXPECT_EQ(bullserver::carrierOrderReply("cmcc", "", 3), "1|cmcc3");
    // A Unicom order number that is not one is refused.
    EXPECT_EQ(bullserver::carrierOrderReply("unicom", "12&x", 3)[0], '0');
    // The same empty number that "cmcc" accepts is refused here.
    EXPECT_EQ(bullserver::carrierOrderReply("unicom", "", 3)[0], '0');
}

struct VerifyCase {
    const char* name;
    const char* order;
    const char* code;
    bool accepted;
};

class CarrierVerify : public ::testing::TestWithParam<VerifyCase> {};

// Both parts count: a good code does not make up for an empty order, nor a good order for a short
// code.
TEST_P(CarrierVerify, AcceptsAnOrderWithSixDigits) {
    const VerifyCase& c = GetParam();
    std::string reply = bullserver::carrierVerifyReply(c.order, c.code);
    // Only the leading digit is compared, so the wording of a refusal can change freely.
    EXPECT_EQ(reply[0] == '1', c.accepted) << reply;
}

INSTANTIATE_TEST_SUITE_P(Cases, CarrierVerify,
                         ::testing::Values(VerifyCase{"SixDigits", "cm-1", "123456", true},
                                           VerifyCase{"FiveDigits", "cm-1", "12345", false},
                                           VerifyCase{"Letters", "cm-1", "12345a", false},
                                           VerifyCase{"NoOrder", "", "123456", false}),
                         [](const ::testing::TestParamInfo<VerifyCase>& i) { return std::string(i.param.name); });

} // namespace
