/*
 * Plays one WAV file at a time through an SDL audio device whose callback copies out the loaded
 * samples block by block. The public functions share one player and hold its mutex throughout, so
 * they run one after another. A sound that ends by itself only clears the playing flag; its device
 * and buffer stay until the next stop or successful load.
 */
#include "platform/Sound.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include <SDL.h>

namespace {

struct Player {
    std::mutex mutex;  // guards the fields below against the audio callback's reads
    bool initialised = false;
    bool available = false;
    SDL_AudioDeviceID device = 0;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    Uint32 position = 0;
    bool loop = false;
    bool playing = false;
};

Player& ThePlayer()
{
    static Player player;
    return player;
}

void Callback(void* userdata, Uint8* stream, int length)
{
    auto* player = static_cast<Player*>(userdata);
    std::memset(stream, 0, static_cast<size_t>(length));
    // SDL locks the device around this call; the fields only change under that lock.
    int written = 0;
    while (player->playing && written < length) {
        Uint32 left = player->length - player->position;
        Uint32 chunk = std::min<Uint32>(left, static_cast<Uint32>(length - written));
        std::memcpy(stream + written, player->buffer + player->position, chunk);
        written += static_cast<int>(chunk);
        player->position += chunk;
        if (player->position >= player->length) {
            // With 1000 bytes, position 900 and a 256-byte block, a loop copies 100 bytes, wraps
            // and copies 156 more. The length check ends an empty looping sound, which would
            // otherwise spin here forever.
            if (player->loop && player->length > 0)
                player->position = 0;
            else
                player->playing = false;
        }
    }
}

bool EnsureInitialised(Player& player)
{
    // SDL is tried once; a failure is remembered and later calls return false without another
    // attempt.
    if (!player.initialised) {
        player.initialised = true;
        player.available = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    return player.available;
}

void CloseDevice(Player& player)
{
    // The device goes first: the callback reads the buffer until the close returns.
    if (player.device != 0) {
        SDL_CloseAudioDevice(player.device);
        player.device = 0;
    }
    if (player.buffer != nullptr) {
        SDL_FreeWAV(player.buffer);
        player.buffer = nullptr;
    }
    player.playing = false;
}

// The caller holds player.mutex, so the device cannot be closed meanwhile; the device lock keeps
// the callback from clearing the flag during the read.
bool IsPlayingLocked(Player& player)
{
    if (player.device == 0)
        return false;
    SDL_LockAudioDevice(player.device);
    bool playing = player.playing;
    SDL_UnlockAudioDevice(player.device);
    return playing;
}

}  // namespace

namespace platform {

bool PlaySoundFile(const std::string& path, SoundLoop loop, SoundInterrupt interrupt)
{
    Player& player = ThePlayer();
    std::lock_guard lock(player.mutex);
    if (!EnsureInitialised(player))
        return false;
    if (interrupt == SoundInterrupt::No && IsPlayingLocked(player))
        return false;

    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // Loaded before the old sound is closed, so an unreadable file leaves that one playing.
    if (SDL_LoadWAV(path.c_str(), &spec, &buffer, &length) == nullptr)
        return false;

    CloseDevice(player);
    spec.callback = Callback;
    spec.userdata = &player;
    player.buffer = buffer;
    player.length = length;
    player.position = 0;
    player.loop = loop == SoundLoop::Loop;
    player.playing = true;
    player.device = SDL_OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
    if (player.device == 0) {
        SDL_FreeWAV(player.buffer);
        player.buffer = nullptr;
        player.playing = false;
        return false;
    }
    // SDL opens devices paused; the callback starts only here.
    SDL_PauseAudioDevice(player.device, 0);
    return true;
}

bool StopSound()
{
    Player& player = ThePlayer();
    std::lock_guard lock(player.mutex);
    if (!EnsureInitialised(player))
        return false;
    CloseDevice(player);
    return true;
}

bool IsSoundPlaying()
{
    Player& player = ThePlayer();
    std::lock_guard lock(player.mutex);
    return IsPlayingLocked(player);
}

}  // namespace platform
