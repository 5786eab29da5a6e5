// The sessions the soak and fault tests play against the program, and the
// program's texts they look for.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "simunit/card.h"
#include "simunit/session_player.h"
#include "simunit/session_script.h"

namespace soak {

// A database naming some of the roads and toll gates of SoakCard (code page
// 932), so that both lookups, found and not found, take part.
std::string SoakDatabase();

// `count` different records whose history frames hold no lead byte after
// the first. Noise that makes the program drop the front of such a frame
// then makes it drop the rest too, instead of the rest starting a frame of
// its own that would be answered.
simunit::Card SoakCard(int count, unsigned seed);

// One session of the card with line noise (stray bytes, no lead byte among
// them) before about `percent` in 100 of its frames. Never before the setup
// command: that follows the history-end box, which may still be open.
std::vector<simunit::ScriptItem> NoisySession(const simunit::Card& card, int percent, std::minstd_rand& random);

// Judges the frames of sessions played against the program as they settle.
// Every frame must get exactly its one reply, and noise none. Only the frames
// of the write right after noise may need a resend: the noise may have
// reached the program in one read with their bytes, and a stray byte takes
// with it what follows in the same read.
class SessionJudge {
public:
    void Settled(const simunit::FrameReport& frame);  // each frame, as the player's onFrame
    void RoundEnded(const simunit::RoundReport& round);

    int answered() const { return m_answered; }
    int noise() const { return m_noise; }
    int resentAfterNoise() const { return m_resentAfterNoise; }
    int faultCount() const { return m_faultCount; }
    const std::vector<std::string>& faults() const { return m_faults; }  // the first few

private:
    void Fault(const std::string& what);

    int m_round = 1;
    std::size_t m_number = 0;  // of the frame in its round
    bool m_noiseBefore = false;
    int m_mayBeLost = 0;  // frames of the write after noise, which it may take with it
    int m_answered = 0;
    int m_noise = 0;
    int m_resentAfterNoise = 0;
    int m_faultCount = 0;
    std::vector<std::string> m_faults;
};

// The program's texts, in code page 932.
std::string HistoryEndBoxText();
std::string ForcedStopBoxText();
std::string PortLostBoxText();  // COM1
std::string ExitQuestionText();

}  // namespace soak
