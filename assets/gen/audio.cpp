/*
 * Synthesises four effects and three music tracks one after another and writes each as a WAV file
 * under a fixed name in the given directory.
 */
#include "audio.h"

#include "sounds.h"
#include "synth.h"

namespace ok::gen {

void write_sounds(const std::string& dir) {
  write_wav(dir + "/snd_shot.wav", fx_shot());
  write_wav(dir + "/snd_net.wav", fx_net());
  write_wav(dir + "/snd_post.wav", fx_post());
  write_wav(dir + "/snd_coin.wav", fx_coin());
  write_wav(dir + "/snd_bgm1.wav", menu_theme());
  write_wav(dir + "/snd_bgm_match.wav", match_theme());
  write_wav(dir + "/snd_bgm_boss.wav", boss_theme());
}

}  // namespace ok::gen
