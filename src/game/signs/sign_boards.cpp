/*
 * Holds a constant table of sign boards and searches it by tag, row by row. The pointer handed out
 * leads into the table itself, so it stays valid for the whole run and the caller frees nothing.
 */
#include "game/signs/sign_boards.h"

namespace ds {
namespace {

constexpr std::string_view kRound = "prop/sign_round", kSquare = "prop/sign_square", kTriangle = "prop/sign_triangle",
                           kOctagon = "prop/sign_octagon";

}  // namespace

// Tag and panel are spelled separately because neither gives the other: "noovertake" goes with
// "noOverTaking", "rightleftroad" with "rightLeftTurn". The size is repeated in the header, so a
// new row changes both.
const SignBoard kSignBoards[29] = {
    {"parkinglane", "parkingLane", kSquare},
    {"steepahead", "steepAhead", kTriangle},
    {"steepbelow", "steepBelow", kTriangle},
    {"slow", "slow", kTriangle},
    {"carwash", "carWash", kSquare},
    {"noparking", "noParking", kRound},
    {"busstop", "busStop", kSquare},
    {"atwork", "atWork", kTriangle},
    {"parkingzone", "parkingZone", kSquare},
    {"dangerzone", "dangerZone", kTriangle},
    {"nophone", "noPhone", kRound},
    {"nosmoking", "noSmoking", kRound},
    {"speedlimit", "speedLimit", kRound},
    {"trafficlight", "trafficLight", kTriangle},
    {"hospital", "hospital", kSquare},
    {"uturn", "uTurn", kRound},
    {"pedestrianwalk", "pedestrianWalk", kSquare},
    {"lanediscipline", "laneDiscipline", kSquare},
    {"nohorn", "noHorn", kRound},
    {"noentry", "noEntry", kRound},
    {"noovertake", "noOverTaking", kRound},
    {"nouturn", "noUturn", kRound},
    {"fourwayroad", "fourWayRoad", kTriangle},
    {"nocycle", "nocycle", kRound},
    {"petrolpump", "petrolPump", kSquare},
    {"rightleftroad", "rightLeftTurn", kRound},
    {"straightrightroad", "straightRightTurn", kRound},
    {"twowayroad", "twoWayTraffic", kTriangle},
    {"stop", "stop", kOctagon},
};

// The match is exact, case included: "uturn" finds its row, while "uTurn", that row's panel name,
// gives nullptr.
const SignBoard* FindSignBoard(std::string_view tag) {
  for (const SignBoard& board : kSignBoards)
    if (board.tag == tag) return &board;
  return nullptr;
}

}  // namespace ds
