#pragma once
// The reading boundary of a Gamepad: everything a Gamepad learns about its controller
// passes through this interface. Production code reads an opened SDL joystick through
// `SdlJoystick`; tests can derive from it to supply what SDL's virtual joysticks cannot
// produce (trackball motion).

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace vorivaver {

class JoystickReader {
public:
    virtual ~JoystickReader() = default;

    virtual std::string name() const = 0;
    /// SDL's text form of the joystick GUID.
    virtual std::string guid() const = 0;
    /// The lower-case SDL power word: "unknown", "empty", "low", "medium", "full",
    /// "wired" or "max".
    virtual std::string power() const = 0;
    /// Whether the controller is still there; false once it has been unplugged.
    virtual bool attached() const = 0;
    /// SDL's instance id of the controller, which tells apart two attached controllers of
    /// one model; -1 for a reader that no SDL device stands behind.
    virtual std::int32_t instance_id() const { return -1; }

    virtual int num_axes() const = 0;
    virtual int num_buttons() const = 0;
    virtual int num_hats() const = 0;
    virtual int num_balls() const = 0;

    /// SDL's raw axis value, -32768..32767.
    virtual std::int16_t axis(int index) const = 0;
    virtual std::uint8_t button(int index) const = 0;
    /// SDL's hat bit mask (SDL_HAT_UP, SDL_HAT_RIGHT, ...).
    virtual std::uint8_t hat(int index) const = 0;
    /// The relative motion (dx, dy) gathered since this ball's previous reading; reading
    /// starts gathering anew.
    virtual std::pair<int, int> ball(int index) = 0;
};

/// An opened SDL joystick, closed when this object goes.
class SdlJoystick : public JoystickReader {
public:
    explicit SdlJoystick(SDL_Joystick* joystick);
    ~SdlJoystick() override;
    SdlJoystick(const SdlJoystick&) = delete;
    SdlJoystick& operator=(const SdlJoystick&) = delete;

    std::string name() const override;
    std::string guid() const override;
    std::string power() const override;
    bool attached() const override;
    std::int32_t instance_id() const override;
    int num_axes() const override;
    int num_buttons() const override;
    int num_hats() const override;
    int num_balls() const override;
    std::int16_t axis(int index) const override;
    std::uint8_t button(int index) const override;
    std::uint8_t hat(int index) const override;
    std::pair<int, int> ball(int index) override;

private:
    SDL_Joystick* joystick_;
};

/// SDL's text form of a joystick GUID.
std::string guid_text(SDL_JoystickGUID guid);

/// The lower-case word for an SDL power level ("unknown" for a value SDL does not define).
std::string_view power_word(SDL_JoystickPowerLevel level);

}  // namespace vorivaver
