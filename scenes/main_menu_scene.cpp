// "MainMenu": the first scene of a process, with the music that plays through every scene.
#include "ads/callopenAd.h"
#include "core/keys.h"
#include "menus/Handle.h"
#include "menus/Persistonload_music.h"
#include "menus/exit_setting.h"
#include "menus/startup_loading.h"
#include "platform/audio.h"
#include "scenes/ad_objects.h"
#include "scenes/build_list.h"
#include "scenes/scene_kit.h"

namespace gb {

namespace {

// The scene has it playing; a copy brought by a later visit removes itself on waking.
void build_music(Engine& engine) {
  Object& music = make_object(engine, std::string(tags::kMusic), nullptr);
  // MainScene gives its own music object the same name and tag, so the two must be changed
  // together.
  music.set_tag(tags::kMusic);
  AudioSource& audio = music.add<AudioSource>();
  audio.loop = true;
  audio.play();
  music.add<Persistonload_music>();
}

void build_sound_control(Engine& engine, Object& canvas, Handle& menu) {
  Button& sound = make_control(engine, "VolumeHandler", &canvas, menu, "VolumeHandler");
  // Both images are children of the control, and only the "on" one starts visible; Handle keeps a
  // reference to each so that it can swap them.
  menu.VolumeOn = &make_image(engine, "VolumeOn", &sound.object()).object();
  menu.VolumeOff = &make_image(engine, "VolumeOff", &sound.object(), false).object();
}

// Hidden until the leave control; its parts appear one by one the first time it shows.
void build_rate_dialog(Engine& engine, Object& canvas, Handle& menu) {
  Object& dialog = make_object(engine, "rate_exit_canvas", &canvas, false);
  menu.rate_exit_canvas = &dialog;
  // The component sits on the dialog and holds references to the parts, each of which is hidden
  // separately. Showing the dialog alone therefore shows none of them.
  exit_setting& reveal = dialog.add<exit_setting>();
  reveal.BG = &make_image(engine, "BG", &dialog, false).object();
  reveal.rate_us = &make_image(engine, "rate_us", &dialog, false).object();
  Text& text = make_text(engine, "rate_us_text", &dialog, "Enjoying the game? Rate us!");
  // The text is made visible and then hidden in a second step, to start like the other parts.
  text.object().set_active(false);
  reveal.rate_us_text = &text.object();
  // The two answers are left visible inside one hidden parent, so a single activation brings up
  // both.
  Object& buttons = make_object(engine, "btns", &dialog, false);
  reveal.btns = &buttons;
  make_control(engine, "rate_yes", &buttons, menu, "rate_yes");
  make_control(engine, "rate_no_exit", &buttons, menu, "rate_no_exit");
}

void build_quit_dialog(Engine& engine, Object& canvas, Handle& menu) {
  // Unlike the rating dialog, no part here is hidden by itself, so the question and both answers
  // appear together with the dialog.
  Object& dialog = make_object(engine, "exit_canvas", &canvas, false);
  menu.exit_canvas = &dialog;
  make_text(engine, "question", &dialog, "Do you want to quit?");
  make_control(engine, "exit_yes", &dialog, menu, "exit_yes");
  make_control(engine, "exit_no", &dialog, menu, "exit_no");
}

}  // namespace

// Handle is created before the canvas because the controls are bound to it as they are made. The
// start-up overlay comes last, so that it lies over the rest.
void build_main_menu(Engine& engine, const GameContent& content) {
  build_music(engine);
  Handle& menu = make_object(engine, "Handle", nullptr).add<Handle>();
  menu.store_url = content.info.store_url;
  menu.maker_url = content.info.maker_url;

  Object& canvas = make_object(engine, "Canvas", nullptr);
  menu.Score = &make_text(engine, "Score", &canvas, "0");
  make_control(engine, "play", &canvas, menu, "play");
  build_sound_control(engine, canvas, menu);
  make_control(engine, "moreapps", &canvas, menu, "moreapps");
  make_control(engine, "rate_exit", &canvas, menu, "rate_exit");
  build_rate_dialog(engine, canvas, menu);
  build_quit_dialog(engine, canvas, menu);
  build_ad_start(engine, content, canvas);
  // The start-up overlay, drawn over everything else: the first-run loading display.
  menu.b_g_img = &make_image(engine, "b_g_img", &canvas).object();
  // The bar is a sibling of "b_g_img", not its child, so hiding the background does not hide the
  // bar; each needs its own reference.
  Image& bar = make_image(engine, "loading_img", &canvas);
  bar.fill_amount = 0.0f;
  menu.loading_img = &bar.object();
  callopenAd& display = menu.b_g_img->add<callopenAd>();
  display.loading_pannel = menu.b_g_img;
  display.loading_bar = menu.loading_img;
  // The playback works on the same bar and display that callopenAd was just given, so it is wired
  // last.
  startup_loading& playback = menu.b_g_img->add<startup_loading>();
  playback.display = &display;
  playback.bar = &bar;
}

}  // namespace gb
