// Sine and cosine of every whole degree 0..359, for the weather's random
// angles. Built by the first weather effect ever made.
#pragma once

namespace velmora {

// {sine, cosine} of degree i (global: shared by every weather effect).
extern float DegreeSinCosTable[360][2];
extern bool DegreeSinCosTableBuilt;

// Fills the table (angle step 0.017453233 per degree) once.
void BuildDegreeSinCosTable();

}  // namespace velmora
