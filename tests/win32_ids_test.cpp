// The identities the Win32 forms give their windows, which the end-to-end
// driver computes from the same layout to find controls and menu items.
#include <gtest/gtest.h>

#include "platform/win32/win32_ids.h"

namespace quelby::win32 {
namespace {

// Checks how ids are given to controls and menu items, using one hand-built layout. Two small
// helpers build the entries, testLayout puts them together, and each test looks names up in it and
// compares the ids with a written-out table. Controls and menus are numbered apart, and a lookup
// that finds nothing gives -1.
ControlLayout control(const char* name, int index, ControlKind kind) {
  ControlLayout c;
  c.name = name;
  c.index = index;
  c.kind = kind;
  return c;
}

MenuLayout menu(const char* name, std::vector<MenuLayout> items = {}, bool visible = true) {
  MenuLayout m;
  m.name = name;
  m.caption = name;
  m.visible = visible;
  m.items = std::move(items);
  return m;
}

FormLayout testLayout() {
  FormLayout layout;
  // Timer1 stands between the two cmdTool entries on purpose: if timers were skipped, cmdTool(1)
  // would get 1002 instead of 1003.
  layout.controls = {control("cmdGrp", 0, ControlKind::Frame), control("cmdTool", 0, ControlKind::PictureButton),
                   control("Timer1", -1, ControlKind::Timer), control("cmdTool", 1, ControlKind::PictureButton),
                   control("lblTitle", -1, ControlKind::Label)};
  // mnuPop is hidden but still takes 2007, and its items take 2008 and 2009.
  layout.menus = {menu("menuTool", {menu("menuZoom"), menu("menuSub", {menu("menuDeep")}), menu("menuClose")}),
                menu("menuHelp", {menu("menuAbout")}), menu("mnuPop", {menu("mnuShow"), menu("mnuExit")}, false)};
  return layout;
}

TEST(Win32Ids, ControlIdIsThousandPlusPositionInTheLayoutCountingTimers) {
  const FormLayout layout = testLayout();
  struct Case {
    const char* name;
    int index;
    int id;
  } cases[] = {{"cmdGrp", 0, 1000}, {"cmdTool", 0, 1001}, {"Timer1", -1, 1002},
               {"cmdTool", 1, 1003}, {"lblTitle", -1, 1004}, {"cmdTool", 2, -1},
               {"cmdTool", -1, -1},  {"nothing", -1, -1}};
  // Name and index must both match, so cmdTool with index 2 or -1 gives -1 although cmdTool(0) and
  // cmdTool(1) exist.
  for (const Case& c : cases) EXPECT_EQ(controlIdOf(layout, c.name, c.index), c.id) << c.name << "(" << c.index << ")";
}

TEST(Win32Ids, MenuIdIsTwoThousandPlusDepthFirstPositionCountingTopLevelMenus) {
  const FormLayout layout = testLayout();
  struct Case {
    const char* name;
    int id;
  } cases[] = {{"menuTool", 2000}, {"menuZoom", 2001}, {"menuSub", 2002},  {"menuDeep", 2003},
               {"menuClose", 2004}, {"menuHelp", 2005}, {"menuAbout", 2006}, {"mnuPop", 2007},
               {"mnuShow", 2008},  {"mnuExit", 2009},  {"missing", -1}};
  // Submenus are walked before the next sibling: menuDeep inside menuSub gets 2003, and only then
  // menuClose 2004.
  for (const Case& c : cases) EXPECT_EQ(menuIdOf(layout, c.name), c.id) << c.name;
}

}  // namespace
}  // namespace quelby::win32
