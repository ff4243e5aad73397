#include "platform/frontend.h"

namespace {

// Until PlatformStart chooses a front end (and in unit tests) nothing is shown and
// no input arrives.
class NoFrontEnd final : public FrontEnd {
public:
    void InputRead(bool) override {}
    void InputIdle(bool) override {}
    void DelayStarted(uint32_t) override {}
    void KeepAlive() override {}
    void Speaker(uint32_t) override {}
    void Shutdown() override {}
};

std::unique_ptr<FrontEnd>& Slot()
{
    static std::unique_ptr<FrontEnd> frontEnd = std::make_unique<NoFrontEnd>();
    return frontEnd;
}

}  // namespace

FrontEnd& ActiveFrontEnd() { return *Slot(); }

void SetFrontEnd(std::unique_ptr<FrontEnd> frontEnd)
{
    Slot() = frontEnd ? std::move(frontEnd) : std::make_unique<NoFrontEnd>();
}
