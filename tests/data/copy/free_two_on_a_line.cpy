01 free-rec. *> free format
   05 f-a pic x(3) value "a.b". 05 f-b pic 9(3). *> two on a line
   05 f-c
      pic s9(3)v9(2)
      usage is packed-decimal.
