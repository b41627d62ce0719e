// weapons.h -- the weapons by their index in the catalogue. What a weapon does belongs to its
// index; its name, price and picture come from the data file.
#pragma once
#include <cstdint>

enum Weapon : uint8_t {
  NO_WEAPON = 0,
  // Explode at the first hit with the radius of their number (the star up to 3, the circle above).
  BLAST_1 = 1, BLAST_2, BLAST_3, BLAST_4, BLAST_5,
  // Bounce off the ground or a tank the number of times, then explode with radius 1.
  BOUNCE_1 = 6, BOUNCE_2, BOUNCE_3, BOUNCE_4,
  // Explode with radius 1 just past the top of the arc and split into so many warheads.
  BURST_3 = 10, BURST_5, BURST_8,
  // Carve a crater of the radius of their number, whatever the rules.
  DIGGER_4 = 13, DIGGER_6, DIGGER_8,
  // Heap up earth in the radius of their number.
  MOUND_2 = 16, MOUND_4, MOUND_6,
  STRAIGHT_SHOT = 19,     // flies in a straight line, without gravity or wind
  BURST_OF_BLASTS = 20,   // explodes with radius 5 and splits into 8 BLAST_5
  PIERCING_SHOT = 21,     // flies like the straight shot, and through tanks
  LEVELLER = 22,          // brings every cell of the field to height 1
  BURST_OF_BOUNCES = 23,  // bursts like BURST_8, into 8 BOUNCE_1
};

// The weapons that split into warheads past the top of their arc.
constexpr bool bursting(uint8_t what) {
  return what == BURST_3 || what == BURST_5 || what == BURST_8 || what == BURST_OF_BLASTS ||
         what == BURST_OF_BOUNCES;
}
