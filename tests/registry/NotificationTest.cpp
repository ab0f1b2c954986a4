/*
 * Tests how a change of a registry value reaches the code that asked for it. A write posts a
 * message to the process's endpoint, and the registry's message hook turns such a message into a
 * delivery by the rule for its node, into a variable or through a method. The first test only
 * reads the endpoint; the delivery tests build the message by hand and pass it to
 * DispatchMessageHook, so they need no waiting.
 */
#include "config/Cp1251.h"
#include "registry/MessageHook.h"
#include "registry/NotifyRules.h"
#include "registry/Registrations.h"
#include "registry/ShareRegistry.h"

#include "tests/registry/RegistryFixture.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

class NotificationTest : public test::RegistryFixture {
protected:
    // Messages that reached this process's endpoint so far.
    static std::vector<platform::EndpointMessage> Received(int waitMs)
    {
        // The wait applies to the first message. Once one has come, the rest are taken with no
        // wait, so an empty result means that nothing came within waitMs.
        std::vector<platform::EndpointMessage> messages;
        while (auto message = ApplicationEndpoint().Receive(waitMs)) {
            messages.push_back(*message);
            waitMs = 0;
        }
        return messages;
    }

    std::string File() const { return dir_ / "Profile.pvx"; }
};

TEST_F(NotificationTest, OnlyARealChangePostsToEachRegisteredEndpoint)
{
    ASSERT_TRUE(ApplicationEndpoint().IsOpen());
    // The endpoint outlives a single test, so messages left by earlier ones are thrown away before
    // the counting starts.
    Received(0);
    TShareRegistry registry(File());
    registry.OpenKey("Норва-Софт\\A");
    registry.WriteString("x", "1");
    const int32_t key = registry.CurrentKey();
    // Opening the value itself as a key makes CurrentKey answer the value's node, the number that
    // the rule and the message's lParam use.
    registry.OpenKey("Норва-Софт\\A\\x");
    const int32_t value = registry.CurrentKey();
    registry.NotifyRules().Add({value, 0, ndVariable, nullptr, nullptr, {}});
    registry.OpenKey("Норва-Софт\\A");
    ASSERT_NE(key, value);

    // x already holds 1 from above, so this write changes nothing and must post nothing; the next
    // one, from 1 to 2, must post exactly one message.
    registry.WriteString("x", "1");
    EXPECT_TRUE(Received(100).empty());
    registry.WriteString("x", "2");
    const auto messages = Received(1000);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].message, kRegistryChangedMessage);
    EXPECT_EQ(messages[0].wParam, 0u);
    EXPECT_EQ(messages[0].lParam, value);

    // Removing the rule drops the registration: no more messages.
    registry.NotifyRules().Remove(*const_cast<TNotifyRule*>(registry.NotifyRules().Find(value)));
    registry.WriteString("x", "3");
    EXPECT_TRUE(Received(100).empty());
}

TEST_F(NotificationTest, RulesDeliverTheValueConvertedByKind)
{
    TShareRegistry registry(File());
    registry.OpenKey("Норва-Софт\\A");
    registry.WriteString("x", "");
    registry.OpenKey("Норва-Софт\\A\\x");
    const int32_t node = registry.CurrentKey();

    RegistryValue variable;
    TNotifyRule& rule = registry.NotifyRules().Add({node, 42, ndVariable, &variable, nullptr, {}});
    std::vector<std::string> errors;
    registry.NotifyRules().SetErrorDisplay([&](const std::string& message) { errors.push_back(message); });
    const platform::EndpointMessage changed {kRegistryChangedMessage, 0, node};

    struct Case {
        const char* text;
        const char* kind;
        // The comparison covers the type held as well as the value: a float arrives as long
        // double, a datetime as double. Dates count days from 30 December 1899, so 2 January 1900
        // is day 3 and noon adds 0.5, giving 3.5.
        RegistryValue expected;
    };
    // The kind word of a template sets the node's kind.
    const Case cases[] = {
        {"True", "boolean", true},
        {"true", "boolean", false},
        {"-17", "integer", int32_t {-17}},
        // Floating-point numbers in extended precision: 0.1 is not rounded to a double first.
        {"1,5", "float", 1.5L},
        {"0,1", "float", 0.1L},
        {"-2.5e-3", "float", -2.5e-3L},
        {"1e4000", "float", 1e4000L},
        {"текст", "string", std::string("текст")},
        {"02.01.1900 12:00", "datetime", 3.5},
    };
    // The import replaces both the text and the kind of the same node, so one rule serves all
    // rows. For the first row the template line is "x"=boolean:True.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string templ =
            dir_.Write("t.~mp", Utf8ToCp1251(std::string("[Норва-Софт\\A]\n\"x\"=") + c.kind + ":" + c.text));
        registry.ImportText(templ);
        variable = std::monostate {};
        EXPECT_TRUE(DispatchMessageHook(changed));
        EXPECT_EQ(variable, c.expected);
    }
    EXPECT_TRUE(errors.empty());

    // Texts that are no number of their kind are told, and nothing is stored.
    const struct {
        // 1e4000 was accepted above because extended precision reaches that far; 1e99999 is beyond
        // even that. A leading plus is refused although a leading minus is accepted.
        const char* text;
        const char* kind;
        const char* error;
    } refused[] = {
        {"abc", "float", "'abc' не является числом"},
        {"+1,5", "float", "'+1,5' не является числом"},
        {"0x1p3", "float", "'0x1p3' не является числом"},
        {"1e99999", "float", "'1e99999' не является числом"},
        {"1,5x", "float", "'1,5x' не является числом"},
        {"abc", "integer", "'abc' не является целым числом"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text);
        errors.clear();
        registry.ImportText(dir_.Write("t.~mp", Utf8ToCp1251(std::string("[Норва-Софт\\A]\n\"x\"=") + c.kind + ":" + c.text)));
        variable = std::monostate {};
        DispatchMessageHook(changed);
        EXPECT_EQ(errors, std::vector<std::string> {c.error});
        EXPECT_EQ(variable, RegistryValue {});
    }

    std::vector<std::string> calls;
    // The rule returned by Add is changed in place, and the next dispatch follows it. The last
    // import left the text abc with the kind integer, which could not be stored in a variable; the
    // method gets it as plain text, with the rule's user number 42.
    rule.delivery = ndMethod;
    rule.method = [&](TShareRegistry& from, int32_t userData, const std::string& text) {
        EXPECT_EQ(&from, &registry);
        calls.push_back(std::to_string(userData) + ":" + text);
    };
    DispatchMessageHook(changed);
    EXPECT_EQ(calls, std::vector<std::string> {"42:abc"});
}

TEST_F(NotificationTest, OtherMessagesGoToTheHooksInstalledBefore)
{
    std::vector<uint32_t> seen;
    // Installed before the registry's own hook, this one gets the messages that the registry does
    // not handle: 1317 passes through, while the change message for node 12345 stops at the
    // registry.
    const MessageHookId outer = InstallMessageHook([&](const platform::EndpointMessage& message) {
        seen.push_back(message.message);
        return true;
    });
    {
        TShareRegistry registry(File());
        EXPECT_TRUE(DispatchMessageHook({1317, 0, 0}));
        // Handled even without a rule for the node.
        EXPECT_TRUE(DispatchMessageHook({kRegistryChangedMessage, 0, 12345}));
    }
    EXPECT_EQ(seen, std::vector<uint32_t> {1317});
    EXPECT_TRUE(DispatchMessageHook({kRegistryChangedMessage, 0, 0}));
    RemoveMessageHook(outer);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_FALSE(DispatchMessageHook({1317, 0, 0}));
}

TEST_F(NotificationTest, RegistriesFreedInCreationOrderKeepTheOtherHook)
{
    auto first = std::make_unique<TShareRegistry>(File());
    auto second = std::make_unique<TShareRegistry>(dir_ / "Other.pvx");
    second->OpenKey("Норва-Софт\\A");
    second->WriteString("x", "1");
    second->OpenKey("Норва-Софт\\A\\x");
    const int32_t node = second->CurrentKey();
    std::vector<std::string> delivered;
    second->NotifyRules().Add({node, 7, ndMethod, nullptr, nullptr,
                               [&](TShareRegistry&, int32_t, const std::string& text) { delivered.push_back(text); }});

    // The hook installed earlier goes first; the later one must stay in place and still deliver.
    first.reset();
    EXPECT_TRUE(DispatchMessageHook({kRegistryChangedMessage, 0, node}));
    EXPECT_EQ(delivered, std::vector<std::string> {"1"});
    second.reset();
    // No hook of either registry is left to be called.
    EXPECT_FALSE(DispatchMessageHook({kRegistryChangedMessage, 0, node}));
    EXPECT_FALSE(DispatchMessageHook({1317, 0, 0}));
}

TEST_F(NotificationTest, PostingToAGoneEndpointFailsQuietly)
{
    EXPECT_FALSE(platform::PostEndpointMessage(0x7ffffff0u, {kRegistryChangedMessage, 0, 1}));
}

} // namespace
} // namespace norva
