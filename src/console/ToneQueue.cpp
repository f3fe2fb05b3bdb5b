// The tone queue's timer model: steps counted from the instant the timer started, tones as step
// ranges following each other without a gap. Instants are on the console's monotonic clock.
#include "console/ToneQueue.h"

#include <algorithm>

namespace sneer {

namespace {

// 582.6 steps a second is 5826 steps in 10 s; whole numbers keep the step instants exact.
constexpr long long kStepsPerTenSeconds = 5826;
constexpr long long kNanosPerTenSeconds = 10'000'000'000LL;
// Beyond this many nanoseconds after the timer started every tone has long ended; capping the
// elapsed time there keeps the step arithmetic from overflowing.
constexpr long long kLongestElapsedNanos = 1'000'000'000'000'000LL;

}  // namespace

long ToneQueue::stepAt(Nanos now) const {
    long long elapsed = (now - timerStart_).count();
    if (elapsed <= 0) return 0;
    elapsed = std::min(elapsed, kLongestElapsedNanos);
    return static_cast<long>(elapsed * kStepsPerTenSeconds / kNanosPerTenSeconds);
}

Nanos ToneQueue::stepInstant(long step) const {
    long long scaled = static_cast<long long>(step) * kNanosPerTenSeconds;
    return timerStart_ + Nanos((scaled + kStepsPerTenSeconds - 1) / kStepsPerTenSeconds);
}

bool ToneQueue::readyOnStep(long step) const {
    int waiting = 0;
    for (const Tone& tone : tones_) {
        if (tone.startStep > step) {
            ++waiting;
        } else if (step < tone.endStep && tone.endStep - step >= 2) {
            return false;  // the sounding tone has two or more steps left
        }
    }
    return waiting < 2;
}

Nanos ToneQueue::readyAt(Nanos now) {
    update(now);
    if (tones_.empty()) return now;
    long step = stepAt(now);
    if (readyOnStep(step)) return now;
    // Waiting ends either when fewer tones wait (a tone starts, which is when the one before it
    // ends) or when the sounding tone is down to its last step; the first of these candidate
    // steps is one step before some tone ends.
    for (const Tone& tone : tones_) {
        long candidate = tone.endStep - 1;
        if (candidate > step && readyOnStep(candidate))
            return std::max(now, stepInstant(candidate));
    }
    return std::max(now, stepInstant(tones_.back().endStep));
}

void ToneQueue::queue(int toneHz, int ticks, Nanos now) {
    if (ticks < 1) return;
    update(now);
    ticks = std::min(ticks, kMaxToneTicks);
    long steps = static_cast<long>(ticks) * kStepsPerTick;
    long start = 0;
    if (tones_.empty()) {
        // The timer was halted: it starts now, and the tone sounds from its next step.
        timerStart_ = now;
        start = 1;
    } else {
        start = tones_.back().endStep;
    }
    int soundHz = toneHz >= kLowestToneHz && toneHz <= kHighestToneHz ? toneHz : 0;
    tones_.push_back(Tone{soundHz, start, start + steps});
    idleAt_ = kNever;
    output_.queueTone(soundHz, static_cast<int>(steps));
}

Nanos ToneQueue::nextEvent() const {
    if (!tones_.empty()) return stepInstant(tones_.back().endStep) + kToneIdleGrace;
    return idleAt_;
}

void ToneQueue::update(Nanos now) {
    if (!tones_.empty()) {
        long step = stepAt(now);
        long lastEnd = tones_.back().endStep;
        while (!tones_.empty() && tones_.front().endStep <= step) tones_.pop_front();
        // No tone left: the timer halts, and the output follows after the grace.
        if (tones_.empty()) idleAt_ = stepInstant(lastEnd) + kToneIdleGrace;
    }
    if (idleAt_ != kNever && now >= idleAt_) {
        idleAt_ = kNever;
        output_.idle();
    }
}

void ToneQueue::stop() {
    tones_.clear();
    idleAt_ = kNever;
    output_.stop();
}

}  // namespace sneer
