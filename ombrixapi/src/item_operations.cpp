// Item operations of OmbrixRequest: the items shown, placed and registered in the host.

#include "ombrixapi/ombrix_request.hpp"
#include "request_data.hpp"

namespace ombrixapi {

using boost::json::object;
using namespace detail;

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_items() {
    co_return co_await request_field("GetItems", {}, "Items");
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::add_item(std::string scene_id,
                                                                                std::string item_path) {
    object data;
    data.emplace("SceneId", std::move(scene_id));
    data.emplace("ItemPath", std::move(item_path));
    co_return co_await request_field("AddItem", std::move(data), "ItemId");
}

OmbrixRequest::awaitable<object> OmbrixRequest::remove_item(std::string item_id) {
    co_return co_await send_request("RemoveItem", single_member("ItemId", std::move(item_id)));
}

OmbrixRequest::awaitable<object> OmbrixRequest::move_item(std::string item_id, Placement placement) {
    co_return co_await send_request("MoveItem", placement_data("ItemId", std::move(item_id), placement));
}

OmbrixRequest::awaitable<OmbrixRequest::optional_field> OmbrixRequest::get_registered_items() {
    co_return co_await request_field("GetRegisteredItems", {}, "RegisteredItems");
}

}  // namespace ombrixapi
