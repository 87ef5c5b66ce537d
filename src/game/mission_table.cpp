#include "game/mission_table.h"

namespace velmora {

const MissionTableRow MissionTable[kMissionTableRows] = {
    {0, 0, 0.01f, 0, 1, 3},   {5, 0, 0.11f, 0, 2, 3},   {5, 2, 0.21f, 0, 3, 2},   {5, 3, 0.41f, 0, 4, 2},
    {10, 0, 1.11f, 0, 5, 2},  {10, 1, 1.21f, 0, 6, 3},  {10, 2, 1.31f, 0, 7, 2},  {10, 3, 1.41f, 0, 8, 3},
    {4, 0, 2.11f, 0, 9, 3},   {4, 1, 2.21f, 0, 10, 1},  {4, 2, 2.31f, 0, 11, 2},  {4, 3, 2.41f, 0, 12, 3},
    {3, 0, 3.11f, 1, 13, 2},  {3, 1, 3.21f, 0, 14, 3},  {3, 2, 3.31f, 1, 15, 2},  {3, 3, 3.41f, 0, 16, 2},
    {9, 0, 4.11f, 1, 17, 3},  {9, 1, 4.21f, 0, 18, 3},  {9, 2, 4.31f, 0, 19, 2},  {9, 3, 4.41f, 0, 20, 2},
    {8, 0, 5.11f, 1, 21, 1},  {8, 1, 5.21f, 1, 22, 1},  {8, 2, 5.31f, 1, 23, 3},  {8, 3, 5.41f, 1, 24, 1},
    {2, 0, 6.41f, 1, 25, 3},
};

bool GetMissionTableRow(uint16_t mission, MissionTableRow* row) {
    // Only the table's own rows: a mission number past the last row keeps
    // the caller's world, mission and fog.
    if (mission >= kMissionTableRows) return false;
    *row = MissionTable[mission];
    return true;
}

}  // namespace velmora
