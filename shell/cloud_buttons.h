// The lobby's two cloud buttons in its bottom-left corner: download (restore
// the saved game from the cloud) and upload. Each opens its question; the
// lobby keeps the handle and runs the operation on a yes.
#pragma once

#include "platform/object.h"
#include "ui/menu_kit.h"

namespace ok {

/// Centres and size of the buttons, in screen coordinates (H: visible height).
inline constexpr double kCloudButtonSize = 40;
inline Box cloud_download_box(double h) {
  return {44, h - 44, kCloudButtonSize, kCloudButtonSize};
}
inline Box cloud_upload_box(double h) {
  return {94, h - 44, kCloudButtonSize, kCloudButtonSize};
}

class SysCloudButtons : public Object {
 public:
  SysCloudButtons() { depth = -1; }  // over the lobby's background
  void on_step() override;
  void on_draw() override;
  std::string_view name() const override { return "sys_cloud"; }
};

/// Adds the buttons to the lobby (once: the lobby room is kept).
void create_cloud_buttons();

}  // namespace ok
