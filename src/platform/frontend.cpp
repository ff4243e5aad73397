#include "platform/frontend.h"

namespace {

// Until PlatformStart chooses a front end (and in unit tests) nothing is shown and
// no input arrives.
class NoFrontEnd final : public FrontEnd {
public:
    constexpr NoFrontEnd() = default;
    void InputRead(bool) override {}
    void InputIdle(bool) override {}
    void DelayStarted(uint32_t) override {}
    void KeepAlive() override {}
    void Speaker(uint32_t) override {}
    void Shutdown() override {}
};

constinit NoFrontEnd noFrontEnd;
std::unique_ptr<FrontEnd> chosen;

}  // namespace

constinit FrontEnd* ActiveFrontEndPointer = &noFrontEnd;

void SetFrontEnd(std::unique_ptr<FrontEnd> frontEnd)
{
    chosen = std::move(frontEnd);
    ActiveFrontEndPointer = chosen ? chosen.get() : &noFrontEnd;
}
