// damage.h -- men lost, shields, destruction and the attacker's earnings.
#pragma once
#include <cstdint>

void HURT(uint8_t WHO, uint8_t WHICH, int16_t HOWMUCH);
void DIE(uint8_t WHO, uint8_t WHICH);
