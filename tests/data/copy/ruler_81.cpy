      *----+----1----+----2----+----3----+----4----+----5----+----6----+----7--RU
       01  PRICE-REC.                                                   PRICE001
           05  PRICE-CODE      PIC X(6).                                PRICE002
      *    A COMMENT THAT IS LONGER THAN EIGHTY COLUMNS, AS SOME EDITORS LEAVE THEM.
           05  PRICE-AMT       PIC 9(5)V99.                             1 
           05  PRICE-CUR       PIC X(3).                                PRICE004
