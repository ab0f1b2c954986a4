#pragma once

#include "registry/ValueText.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace norva {

class TShareRegistry;

enum TNotifyDelivery : uint8_t { ndVariable = 0, ndProcedure = 1, ndMethod = 2 };

using TNotifyProcedure = void (*)(TShareRegistry& registry, int32_t userData, const std::string& text);
using TNotifyMethod = std::function<void(TShareRegistry& registry, int32_t userData, const std::string& text)>;

// One rule of this process: when the watched node changes, its value goes to
// a variable (converted by the node's kind), a procedure or an object's method.
struct TNotifyRule {
    int32_t node = -1;
    int32_t userData = 0;
    TNotifyDelivery delivery = ndVariable;
    RegistryValue* variable = nullptr;
    TNotifyProcedure procedure = nullptr;
    TNotifyMethod method;
};

// The rules of one registry in this process. Adding a rule registers this
// process's endpoint on the node; removing it drops those registrations.
class TNotifyRules {
public:
    using ErrorDisplay = std::function<void(const std::string& message)>;

    explicit TNotifyRules(TShareRegistry& registry);
    TNotifyRules(const TNotifyRules&) = delete;
    TNotifyRules& operator=(const TNotifyRules&) = delete;
    // Removes the rules from the last to the first.
    ~TNotifyRules();

    TNotifyRule& Add(const TNotifyRule& rule);
    void Remove(TNotifyRule& rule);
    const TNotifyRule* Find(int32_t node) const;
    size_t Count() const { return rules_.size(); }

    // Hands the node's current text to the first rule that watches it.
    void Deliver(int32_t node);

    // Where errors of a delivery go; by default the standard error stream.
    void SetErrorDisplay(ErrorDisplay display) { errorDisplay_ = std::move(display); }

private:
    TShareRegistry& registry_;
    std::vector<std::unique_ptr<TNotifyRule>> rules_;
    ErrorDisplay errorDisplay_;
};

} // namespace norva
