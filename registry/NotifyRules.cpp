/*
 * Delivers a changed node's value by finding its rule, reading the text and kind from the
 * registry, and calling a function or setting a variable. A standard exception on the way goes to
 * the error display, not to the caller. The registry must outlive this object, because the
 * destructor unregisters the remaining rules through it.
 */
#include "registry/NotifyRules.h"

#include "registry/ShareRegistry.h"

#include <algorithm>
#include <iostream>

namespace norva {

TNotifyRules::TNotifyRules(TShareRegistry& registry)
    : registry_(registry),
      errorDisplay_([](const std::string& message) { std::cerr << message << '\n'; })
{
}

TNotifyRules::~TNotifyRules()
{
    while (!rules_.empty())
        Remove(*rules_.back());
}

TNotifyRule& TNotifyRules::Add(const TNotifyRule& rule)
{
    // Each rule is a heap copy of its own, so the returned reference stays good when the vector
    // grows.
    rules_.push_back(std::make_unique<TNotifyRule>(rule));
    registry_.Register(rule.node);
    return *rules_.back();
}

void TNotifyRules::Remove(TNotifyRule& rule)
{
    // Unregistering comes first, because the erase destroys the rule that holds the node number.
    registry_.Unregister(rule.node);
    std::erase_if(rules_, [&](const std::unique_ptr<TNotifyRule>& held) { return held.get() == &rule; });
}

const TNotifyRule* TNotifyRules::Find(int32_t node) const
{
    const auto found = std::find_if(rules_.begin(), rules_.end(),
                                    [node](const std::unique_ptr<TNotifyRule>& rule) { return rule->node == node; });
    return found != rules_.end() ? found->get() : nullptr;
}

void TNotifyRules::Deliver(int32_t node)
{
    const TNotifyRule* rule = Find(node);
    if (rule == nullptr)
        return;
    try {
        uint8_t kind = 0;
        const std::string text = registry_.NodeValue(node, kind);
        switch (rule->delivery) {
        case ndProcedure:
            if (rule->procedure != nullptr)
                rule->procedure(registry_, rule->userData, text);
            break;
        case ndMethod:
            if (rule->method)
                rule->method(registry_, rule->userData, text);
            break;
        case ndVariable:
            if (rule->variable != nullptr) {
                RegistryValue value = ConvertValueText(text, kind);
                // A text that converts to no value leaves the variable as it was.
                if (!std::holds_alternative<std::monostate>(value))
                    *rule->variable = std::move(value);
            }
            break;
        }
    } catch (const std::exception& error) {
        errorDisplay_(error.what());
    }
}

} // namespace norva
