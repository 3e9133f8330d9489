/*
 * Decodes WAV data to mono 16-bit clips and mixes playing voices into stereo floats. play() adds a
 * voice and hands out its id, through which set() and stop() reach it later. mix() resamples each
 * voice from its stored position, adds it to the buffer, drops the finished ones and limits the
 * sum. Voices, ids and the master volume are shared between threads, so they are touched only
 * under mutex_.
 */
#include "audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Clamping alone would let NaN through and spoil the whole mix, so anything not finite becomes the
// lower bound.
float unit(float v, float lo = 0, float hi = 1) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : lo;
}

VoiceParams sane(VoiceParams p) {
    p.volume = unit(p.volume);
    // A bad pitch falls back to normal speed; the lower bound keeps the step above 0, so an
    // unpaused voice always advances.
    p.pitch = std::isfinite(p.pitch) ? std::clamp(p.pitch, 0.1f, 3.0f) : 1.0f;
    p.pan = unit(p.pan, -1, 1);
    return p;
}

uint32_t le32(const uint8_t* p) {
    // The top byte is widened to unsigned before the shift, which keeps it out of the sign bit of
    // an int.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

std::shared_ptr<const PcmClip> parse_wav(const std::vector<uint8_t>& b, const std::string& name,
                                         std::string& error) {
    auto fail = [&](const std::string& why) {
        error = name + ": " + why;
        return nullptr;
    };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return fail("not a WAV file");
    int channels = 0, bits = 0, rate = 0;
    const uint8_t* data = nullptr;
    size_t data_size = 0;
    // Walks the chunks in file order and skips unknown ones. The loop condition guarantees a full
    // 8-byte chunk header before it is read.
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = le32(&b[at + 4]);
        const size_t body = at + 8;
        // Compares with the bytes that remain instead of adding size to body, so a huge size
        // cannot overflow the sum.
        if (size > b.size() - body) return fail("a chunk runs past the end of the file");
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && size >= 16) {
            if (le16(&b[body]) != 1) return fail("only uncompressed PCM is read");
            channels = le16(&b[body + 2]);
            rate = static_cast<int>(le32(&b[body + 4]));
            bits = le16(&b[body + 14]);
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            data = &b[body];
            data_size = size;
        }
        // RIFF chunks are padded to an even length: a 5-byte body is followed by one byte that its
        // size does not count.
        at = body + size + (size & 1);
    }
    // Also catches a file without a format chunk, whose values are still 0, and a rate too large
    // for int, which turns negative in the cast.
    if (channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate < 1000 || rate > 192000)
        return fail("needs 8- or 16-bit PCM, mono or stereo, at 1 to 192 kHz");
    if (!data) return fail("no data chunk");
    auto clip = std::make_shared<PcmClip>();
    clip->rate = rate;
    const size_t frame = static_cast<size_t>(channels) * (bits / 8);
    // The division drops an incomplete frame at the end, so the loop below never reads past the
    // chunk.
    clip->samples.resize(data_size / frame);
    for (size_t i = 0; i < clip->samples.size(); ++i) {
        int sum = 0;
        for (int c = 0; c < channels; ++c) {
            const uint8_t* s = data + i * frame + static_cast<size_t>(c) * (bits / 8);
            // 8-bit WAV samples are unsigned around 128, so 128 becomes 0, 0 becomes -32768 and
            // 255 becomes 32512.
            sum += bits == 16 ? static_cast<int16_t>(le16(s)) : (static_cast<int>(*s) - 128) * 256;
        }
        // The channels are averaged, not just added, so the result fits 16 bits again.
        clip->samples[i] = static_cast<int16_t>(sum / channels);
    }
    return clip;
}

std::shared_ptr<const PcmClip> load_wav(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot read the sound file";
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parse_wav(bytes, file.string(), error);
}

int Mixer::play(std::shared_ptr<const PcmClip> clip, VoiceParams params) {
    if (!clip || clip->samples.empty()) return 0;
    std::lock_guard lock(mutex_);
    voices_.push_back({next_id_, std::move(clip), sane(params), 0});
    return next_id_++;
}

void Mixer::set(int voice, VoiceParams params) {
    std::lock_guard lock(mutex_);
    // An unknown id changes nothing, which matters because a voice can end on the mixing thread
    // before its owner notices.
    for (Voice& v : voices_)
        if (v.id == voice) v.params = sane(params);
}

void Mixer::stop(int voice) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void Mixer::stop_all() {
    std::lock_guard lock(mutex_);
    voices_.clear();
}

bool Mixer::playing(int voice) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
}

size_t Mixer::voice_count() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

void Mixer::set_master(float volume) {
    std::lock_guard lock(mutex_);
    master_ = unit(volume);
}

void Mixer::mix(float* out, int frames) {
    // Voices are added to the buffer, so it has to start silent; a negative frame count clears
    // nothing.
    std::fill(out, out + 2 * static_cast<size_t>(std::max(frames, 0)), 0.0f);
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        // The position stays put, so a paused voice resumes where it left off.
        if (v.params.paused) continue;
        const auto& s = v.clip->samples;
        // Clip samples to advance per output frame: a 22050 Hz clip at pitch 1 in a 44100 Hz mixer
        // moves 0.5.
        const double step = v.params.pitch * v.clip->rate / rate_;
        // Equal-power pan, so a sound moving across keeps its loudness.
        const float angle = (v.params.pan + 1) * 0.25f * 3.14159265f;
        // Dividing by 32768 brings 16-bit samples into -1..1.
        const float gain = v.params.volume * master_ / 32768.0f;
        // Pan -1 gives angle 0 and only the left side; pan 0 gives a quarter of pi, about 0.707 on
        // both sides.
        const float left = gain * std::cos(angle), right = gain * std::sin(angle);
        for (int i = 0; i < frames; ++i) {
            if (v.position >= static_cast<double>(s.size())) {
                if (!v.params.loop) break;
                // Keeps the part beyond the end instead of restarting at 0, so the loop holds its
                // pitch; fmod also copes with a step longer than the clip.
                v.position = std::fmod(v.position, static_cast<double>(s.size()));
            }
            const size_t at = static_cast<size_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(at));
            // At the last sample a loop blends into its first one to avoid a click, and a single
            // play blends towards silence.
            const float next = at + 1 < s.size() ? s[at + 1] : (v.params.loop ? s[0] : 0);
            // Linear interpolation: between samples 100 and 200 at fraction 0.25 the value is 125.
            const float sample = s[at] + (next - s[at]) * frac;
            out[2 * i] += sample * left;
            out[2 * i + 1] += sample * right;
            v.position += step;
        }
    }
    // Dropping ended voices here is what makes playing() turn false for them. Looping voices stay
    // until stopped.
    std::erase_if(voices_, [](const Voice& v) {
        return !v.params.loop && v.position >= static_cast<double>(v.clip->samples.size());
    });
    // Several loud sounds at once would wrap on the device: limit softly above 0.9.
    for (int i = 0; i < 2 * frames; ++i) {
        float& x = out[i];
        const float a = std::fabs(x);
        // Quieter samples pass unchanged, and the curve joins at 0.9 without a jump: 1.0 becomes
        // about 0.976, and louder input approaches 1.
        if (a > 0.9f) x = std::copysign(0.9f + 0.1f * std::tanh((a - 0.9f) / 0.1f), x);
    }
}

}  // namespace engine
