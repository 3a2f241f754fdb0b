#pragma once
#include <string>

namespace VantorGames::Advertisements {

// The answer of the platform's advertising-identifier prompt, on platforms that ask for it
// before the mediation SDK starts (the ads manager's CheckIdfaStatus waits for it there; this
// platform does not ask, so nothing starts that wait). One per run, made on first use.
// Main thread only.
class IdfaConsentResult final {
public:
    enum class Status { Waiting = 0, Resolved = 1 };

    static IdfaConsentResult& Instance();

    Status GetStatus() const { return _status; }
    void SetStatus(Status status) { _status = status; }
    const std::string& GetIdfaResultValue() const { return _idfaResultValue; }
    void SetIdfaResultValue(std::string value) { _idfaResultValue = std::move(value); }

private:
    Status _status = Status::Waiting;
    std::string _idfaResultValue;
};

}  // namespace VantorGames::Advertisements
