// Places on the game's screens, design units with y from the top, and the colour of the game's
// own pictures that each shows there.
'use strict';

// Colours of the game's own pictures, sampled where each screen's layout puts them
// (design units, y from the top).
const kOrange = [230, 110, 35];
const kNavy = [62, 74, 122];
const kMagenta = [255, 0, 255];
const kCyan = [0, 255, 255];
const kTolerance = 45;

// Places on the screens, with the colour each shows there.
const kLoadingBall = { x: 50, y: 578, colour: kOrange };
const kPlayButton = { x: 310, y: 441, colour: [93, 195, 73] };
const kInviteButton = { x: 120, y: 600 };
const kPackCard = { x: 200, y: 480, colour: [181, 87, 40] };
const kLevel1Button = { x: 80, y: 170 };
const kOpenLevelColour = [222, 127, 27];
const kDailyClose = { x: 440, y: 148 };
const kNextButton = { x: 170, y: 370, colour: [238, 136, 29] };
const kQuitPanel = { x: 400, y: 600, colour: [22, 36, 81] };
// The quit popup's exit button, in the middle of its row of three.
const kExitButton = { x: 240, y: 548 };
const kHomeIcon = { x: 40, y: 30 };
const kExitPicture = { x: 150, y: 420 };
// Level 1 (help file "1020"): the bottom row's tile in column 1 moves into column 2.
const kLevel1From = { x: 102, y: 616, colour: [229, 97, 32] };
const kLevel1To = { x: 171, y: 616, colour: kNavy };
// Level 2 has a tile in column 3 of the second row.
const kLevel2Tile = { x: 240, y: 547 };

module.exports = {
  kOrange,
  kNavy,
  kMagenta,
  kCyan,
  kTolerance,
  kLoadingBall,
  kPlayButton,
  kInviteButton,
  kPackCard,
  kLevel1Button,
  kOpenLevelColour,
  kDailyClose,
  kNextButton,
  kQuitPanel,
  kExitButton,
  kHomeIcon,
  kExitPicture,
  kLevel1From,
  kLevel1To,
  kLevel2Tile,
};
