/*
 * Holds one atomic counter for the process; readers compare its values to notice changes.
 */
#include "store/QtAnswerGeneration.h"

#include <atomic>

namespace {

std::atomic<quint64> generation{0};

} // namespace

quint64 QtAnswerGeneration::current() { return generation.load(std::memory_order_acquire); }

void QtAnswerGeneration::advance() { generation.fetch_add(1, std::memory_order_acq_rel); }
