      * ORDER LINE: WINDOWS LINE ENDS, BLANK SEQUENCE AREA
       01  Order-Line.
           05  Line-No        Pic 9(3).

      D    05  Debug-Flag     Pic X.
           05  Amount         Usage Comp-3 Pic S9(5)V99.
           05  Rates          Pic S9(3) Occurs 3 Comp-3.
           05  Codes          Pic X Occurs 4 Times Sync.
           05  filler         pic x(2).

