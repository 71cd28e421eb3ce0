#include "view/live_view.hpp"

#include "view/shown_scene.hpp"

namespace simhost::detail {

LiveView::LiveView(boost::asio::any_io_executor executor, std::uint16_t port, HostLogic& logic,
                   std::function<void(std::string_view)> log)
    : logic_(logic),
      state_([&logic] { return shown_scene(logic.scene()); }),
      server_(std::move(executor), port, state_,
              {.set_enabled = [&logic](bool enabled) { logic.registration().set_enabled(enabled); },
               .select_model = [&logic](std::string_view model_id) { return logic.select_model(model_id); },
               .log = std::move(log)}) {
    logic_.set_observer(&state_);
}

LiveView::~LiveView() { logic_.set_observer(nullptr); }

}  // namespace simhost::detail
