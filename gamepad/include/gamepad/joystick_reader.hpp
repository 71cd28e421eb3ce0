#pragma once
// The reading boundary of a Gamepad: everything a Gamepad learns about its controller
// passes through this interface. Production code reads an opened SDL joystick through
// `SdlJoystick`; tests can derive from it to supply what SDL's virtual joysticks cannot
// produce (trackball motion, motion sensors, touchpads, battery levels).
//
// Beside the raw inputs, a reader may offer the controller's standard layout (SDL's game
// controller mapping of it) and, through that, its motion sensors and touchpad. A reader
// that offers none keeps the defaults below.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vorivaver {

/// A sensor's three values as SDL gives them: the accelerometer in m/s² (the pad at rest
/// reads gravity, upwards), the gyroscope in radians per second; X right, Y up out of the
/// pad's face, Z towards the player.
using SensorReading = std::array<float, 3>;

/// The reading of an SDL axis value on -1..1: -32768 reads -1.0, 0 reads exactly 0.0,
/// 32767 reads 1.0; negative values are divided by 32768, positive ones by 32767, so
/// every raw step stays a distinct reading.
constexpr double scale_axis(std::int16_t raw) { return raw < 0 ? raw / 32768.0 : raw / 32767.0; }

/// The first finger on the first touchpad: where (0..1 from the top-left corner) and whether down.
struct TouchFinger {
    bool down = false;
    float x = 0.0F;
    float y = 0.0F;
};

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

    /// Opens the standard layout where SDL has a mapping for this controller (true once open).
    virtual bool open_standard_layout() { return false; }
    /// Whether the mapping binds the axis or button to an input the joystick has.
    virtual bool has_standard_axis(SDL_GameControllerAxis) const { return false; }
    virtual bool has_standard_button(SDL_GameControllerButton) const { return false; }
    /// SDL's value: sticks -32768..32767, triggers 0..32767.
    virtual std::int16_t standard_axis(SDL_GameControllerAxis) const { return 0; }
    virtual std::uint8_t standard_button(SDL_GameControllerButton) const { return 0; }

    /// Motion sensors and touchpad, through the open standard layout.
    virtual bool has_sensor(SDL_SensorType) const { return false; }
    /// Turns the sensor's reports on or off; false when that failed.
    virtual bool enable_sensor(SDL_SensorType, bool) { return false; }
    /// The sensor's latest values; nothing when it cannot be read.
    virtual std::optional<SensorReading> sensor(SDL_SensorType) const { return std::nullopt; }
    virtual bool has_touchpad() const { return false; }
    virtual TouchFinger touch_finger() const { return {}; }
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

    /// Starts SDL's game controller layer (its mappings: the built-in database,
    /// SDL_GAMECONTROLLERCONFIG and the extra mappings of controller_mappings.hpp, added
    /// here the first time) for this reader's life, and opens the joystick through it when a
    /// mapping matches.
    bool open_standard_layout() override;
    bool has_standard_axis(SDL_GameControllerAxis axis) const override;
    bool has_standard_button(SDL_GameControllerButton button) const override;
    std::int16_t standard_axis(SDL_GameControllerAxis axis) const override;
    std::uint8_t standard_button(SDL_GameControllerButton button) const override;
    bool has_sensor(SDL_SensorType type) const override;
    bool enable_sensor(SDL_SensorType type, bool on) override;
    std::optional<SensorReading> sensor(SDL_SensorType type) const override;
    bool has_touchpad() const override;
    TouchFinger touch_finger() const override;

private:
    // Whether a binding of the mapping reaches an input the joystick has.
    bool exists(const SDL_GameControllerButtonBind& bind) const;

    SDL_Joystick* joystick_;
    bool controller_layer_ = false;  // SDL's game controller layer started by this reader
    SDL_GameController* controller_ = nullptr;
};

/// SDL's text form of a joystick GUID.
std::string guid_text(SDL_JoystickGUID guid);

/// The lower-case word for an SDL power level ("unknown" for a value SDL does not define).
std::string_view power_word(SDL_JoystickPowerLevel level);

}  // namespace vorivaver
